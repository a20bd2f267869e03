Z 100.5 200.5 -50 50 -10 20 I 3
G 17
O North American 1927
C 42
S MAIN CAVE
P FIX1 1000 2000 300
N ENTRANCE D 3 15 1995 C  first trip
M 0 0 0 SE1 P 1 2 3 4 I 0
D 10 0 -1 SE2 P 2 3 4 5 I 1.5 F#LX "Entrance \"drip\" {P}"
d 10 5 -1 SE3 P 0 0 0 0 I 0 F "side"
X 0 10 0 5 -1 0
S LOWER
N LOWER1 D 12 31 2001
D 20 5 -2 SL1
M 10 0 -1 SE2
D 20 0 -5 SL2 P 1 1 1 1
X 10 20 0 5 -5 -1
F TEMPS R -2 8.5
L 5 5 0 SE1 P 0 0 0 0 V 4.25
L 6 6 0 ST2 P 0 0 0 0
X 5 6 5 6 0 0
R 1 E1 E1 E2 L2 S 0.75
E 1 2 3
H ignored
T ignored too
G 99
