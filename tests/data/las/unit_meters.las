~Version Information
VERS  .               2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0
WRAP  .                NO : ONE LINE PER DEPTH STEP
~Well Information
STRT  .meters  1500.0 : START DEPTH
STOP  .meters  1501.0 : STOP DEPTH
STEP  .meters     0.5 : STEP
NULL  .        -999.25 : NULL VALUE
ELEV  .meters    12.5 : ELEVATION OF THE DEPTH REFERENCE
WELL  .        MT-4    : WELL
~Curve Information
DEPT  .meters         : MEASURED DEPTH
FACIES.               : FACIES CODE
~Ascii
1500.0   2
1500.5   3
1501.0   3
