~Version Information
 VERS.                  2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0
 WRAP.                   NO : One line per depth step
~Well Information
#MNEM.UNIT       DATA                       DESCRIPTION
#---------  ----------------------------  -----------------------------
 STRT.M                         12.0000 : START DEPTH
 STOP.M                         10.0000 : STOP DEPTH
 STEP.M                         -1.0000 : STEP
 NULL.                          -999.25 : NULL VALUE
 WELL.                      EXAMPLE-1   : WELL
~Curve Information
 DEPT   .M                     : 1  Measured depth
 FACIES .                      : 2  Facies code from core description
~A  DEPT      FACIES
    12.0000         5
    11.0000   -999.25
    10.0000         3
