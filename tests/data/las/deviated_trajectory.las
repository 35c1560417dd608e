~VERSION INFORMATION
VERS.                          2.0 : CWLS LOG ASCII STANDARD -VERSION 2.0
WRAP.                           NO : ONE LINE PER DEPTH STEP
~WELL INFORMATION
STRT   .M          0.0000           : First index value
STOP   .M        202.0000           : Last index value
NULL   .          -999.2500         : Null value
WELL   .         W-12               : Well name
ELEV   .M         25.0000           : Elevation of depth reference
~PARAMETER INFORMATION
XWELL  .M       1000.0000           : Well head X
YWELL  .M       2000.0000           : Well head Y
~CURVE INFORMATION
MD     .M                           : Measured depth
X      .M                           : Easting
Y      .M                           : Northing
TVDRT  .M                           : True vertical depth below the depth reference
INCL   .DEG                         : Inclination
AZIM   .DEG                         : Azimuth
~ASCII
     0.0000   1000.0000   2000.0000      0.0000    0.0000    0.0000
    50.0000   1000.0000   2000.0000     50.0000    0.0000    0.0000
   102.0000   1018.7200   2024.9600     91.6000   36.8699   36.8699
   202.0000   1078.7200   2024.9600    171.6000   36.8699   90.0000
