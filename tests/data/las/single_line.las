~Version Information
VERS.          2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0
WRAP.           NO : ONE LINE PER DEPTH STEP
~Well Information
STRT.M   1500.0000 : START DEPTH
STOP.M   1500.0000 : STOP DEPTH
NULL.    -999.2500 : NULL VALUE
WELL.       SL-12  : WELL
~Curve Information
DEPT.M             : DEPTH
FACIES.            : FACIES CODE
~A
1500.0000   3
