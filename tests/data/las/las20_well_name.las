~VERSION INFORMATION
 VERS.                          2.0 : CWLS LOG ASCII STANDARD -VERSION 2.0
 WRAP.                          NO  : ONE LINE PER DEPTH STEP
~WELL INFORMATION
#MNEM.UNIT                   DATA           DESCRIPTION
#----- -----            ----------        -------------------------
 STRT   .M                1500.0000       : START DEPTH
 STOP   .M                1501.0000       : STOP DEPTH
 STEP   .M                   0.5000       : STEP
 NULL   .                 -999.2500       : NULL VALUE
 COMP   .       ANY OIL COMPANY INC.      : COMPANY
 WELL   .       AAE-12/34                 : WELL
 FLD    .       WILDCAT                   : FIELD
~CURVE INFORMATION
#MNEM.UNIT      API CODE     CURVE DESCRIPTION
#---------    -------------   ------------------------------
 DEPT   .M                   :  1  DEPTH
 FACIES .                    :  2  FACIES CODE
~A  DEPTH     FACIES
   1500.0000      1.0000
   1500.5000      2.0000
   1501.0000      2.0000
