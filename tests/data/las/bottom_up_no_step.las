~Version Information
VERS.                  2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0
WRAP.                   NO : One line per depth step
~Well Information
STRT.M           1622.0000 : START DEPTH
STOP.M           1620.0000 : STOP DEPTH
NULL.              -999.25 : NULL VALUE
WELL.                IR-6  : WELL
~Curve Information
DEPT   .M                  : Measured depth
FACIES .                   : Facies code from core description
~A  DEPT      FACIES
   1622.0000         4
   1621.5000         3
   1620.4000         2
   1620.0000         1
