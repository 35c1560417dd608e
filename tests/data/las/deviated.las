~VERSION INFORMATION
VERS.                          2.0 : CWLS LOG ASCII STANDARD -VERSION 2.0
WRAP.                           NO : ONE LINE PER DEPTH STEP
~WELL INFORMATION
#MNEM  .UNIT     VALUE/NAME          DESCRIPTION
#----  -----     ----------          -----------
STRT   .M        100.0000           : First index value
STOP   .M        104.0000           : Last index value
STEP   .M          1.0000           : Step of index
NULL   .          -999.2500         : Null value
WELL   .         W-12               : Well name
ELEV   .M         25.0000           : Elevation of depth reference
FLD    .         NORTH FLANK        : Field name
CTRY   .         NO                 : Country
DATE   .         17-APR-2023        : Date
~PARAMETER INFORMATION
XWELL  .M       1000.0000           : Well head X
YWELL  .M       2000.0000           : Well head Y
EKB    .M         25.0000           : Kelly bushing
~CURVE INFORMATION
DEPT   .M                           : Measured depth
LITHO  .                            : Lithology code
~ASCII
   100.0000      1.0000
   101.0000      2.0000
   102.0000   -999.2500
   103.0000      3.0000
   104.0000      3.0000
