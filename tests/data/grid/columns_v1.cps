! A version 1 file lists columns; counts and increments come X first
FSASCI 0 1 COMPUTED 1 -999
FSATTR 0 0
FSLIMI 500 600 1000 1050 1 15
FSNROW 3 5
FSXINC 50 12.5
->MSMODL: Depth
1 2 3 4 5 6 7 8 9 10
11 12 13 14 -999
