~Version
VERS.                          3.0 : CWLS LOG ASCII STANDARD -VERSION 3.0
WRAP.                           NO : ONE LINE PER DEPTH STEP
DLM .                        COMMA : DELIMITING CHARACTER BETWEEN DATA COLUMNS
~Well
STRT .M                     1500.0 : First Index Value
STOP .M                     1501.0 : Last Index Value
STEP .M                        0.5 : STEP
NULL .                     -999.25 : NULL VALUE
WELL .            ANY ET AL 12-34  : WELL
~Log_Definition
DEPT .M                            : Depth {F}
FACIES .                           : Facies code {F}
~Log_Data | Log_Definition
1500.0,2
1500.5,3
1501.0,5
