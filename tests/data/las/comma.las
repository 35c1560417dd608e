~Version Information
VERS.   2.0   : CWLS LOG ASCII STANDARD - VERSION 2.0
WRAP.   NO    : One line per depth step
DLM .   COMMA : Column delimiter
~Well Information
STRT.M  10.0    : START DEPTH
STOP.M  12.0    : STOP DEPTH
STEP.M  1.0     : STEP
NULL.   -999.25 : NULL VALUE
WELL.   EXAMPLE-1 : WELL
~Curve Information
DEPT .M   : Measured depth
FACIES .  : Facies code
~ASCII
10.0, 3
11.0, -999.25
12.0, 5
