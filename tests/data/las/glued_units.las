~VERSION INFORMATION
 VERS.                 2.0:   CWLS LOG ASCII STANDARD -VERSION 2.0
 WRAP.                  NO:   ONE LINE PER DEPTH STEP
~WELL INFORMATION BLOCK
#MNEM.UNIT       DATA TYPE    INFORMATION
#---------    -------------   ------------------------------
 STRT.M          1500.0000:   START DEPTH
 STOP.M          1501.0000:   STOP DEPTH
 STEP.M             0.2500:   STEP
 NULL.           -999.2500:   NULL VALUE
 COMP.     NORTH DRILLING :   COMPANY
 WELL.              GL-1  :   WELL
 FLD .           WILDCAT  :   FIELD
~CURVE INFORMATION
#MNEM.UNIT    API CODE   CURVE DESCRIPTION
#---------  ----------   ------------------
 DEPT.M                 :   1  DEPTH
 GR.GAPI                :   2  GAMMA RAY
~A  DEPTH     GR
   1500.0000   -999.2500
   1500.2500     45.1230
   1500.5000     47.5000
   1500.7500     61.0020
   1501.0000     58.2500
