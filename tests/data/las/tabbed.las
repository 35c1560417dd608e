~Version
VERS.	2.0	: CWLS LOG ASCII STANDARD - VERSION 2.0
WRAP.	NO	: One line per depth step
DLM .	TAB	: Column delimiter
~Well
STRT.M	10.0	: START DEPTH
STOP.M	12.0	: STOP DEPTH
STEP.M	1.0	: STEP
NULL.	-999.25	: NULL VALUE
WELL.	EXAMPLE-1	: WELL
~Curve
DEPT .M	: Measured depth
X .M	: Easting
Y .M	: Northing
FACIES .	: Facies code
~A
10.0	100.0	200.0	3
11.0	100.0	200.0	-999.25
12.0	100.0	200.0	5
