~Version Information
VERS .               2.0 : CWLS Log ASCII Standard - Version 2.0
WRAP .                NO : One line per depth step
~Well Information
STRT .M        1500.0000 : First index value
STOP .M        1501.0000 : Last index value
STEP .M           0.2500 : Step of index
NULL .         -999.2500 : Null value
WELL .              SP-2 : Well name
~Curve Information
DEPT .M                  : Measured depth
GR   .GAPI               : Gamma ray
~Ascii
     1500.0000       45.1230
     1500.2500       47.5000
     1500.5000     -999.2500
     1500.7500       61.0020
     1501.0000     -999.2500
