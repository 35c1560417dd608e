~Version Information
 VERS.                  2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0
 WRAP.                   NO : One line per depth step
~Well Information
#MNEM.UNIT       DATA                       DESCRIPTION
#---------  ----------------------------  -----------------------------
 STRT.M                         10.0000 : START DEPTH
 STOP.M                         12.0000 : STOP DEPTH
 STEP.M                          1.0000 : STEP
 NULL.                          -999.25 : NULL VALUE
 COMP.                   ONDAL TEST CO. : COMPANY
 WELL.                      EXAMPLE-1   : WELL
 FLD .                     SOUTH BASIN  : FIELD
 LOC .                   12-34-56-78W5  : LOCATION
 SRVC.                                  : SERVICE COMPANY
 DATE.                       2023-04-17 : LOG DATE
 UWI .                100123405678W500  : UNIQUE WELL ID
~Curve Information
#MNEM.UNIT      API CODE       CURVE DESCRIPTION
#---------    -------------    ------------------------------
 DEPT   .M                     : 1  Measured depth
 FACIES .                      : 2  Facies code from core description
~A  DEPT      FACIES
    10.0000         3
    11.0000   -999.25
    12.0000         5
