Z 0 1 0 1 0 1
SA
P A1 0 0 0N s D 2 29 2000 C noteM 0 0 0 SA1 P 1 2 3 4 I 0
D 1 1 1 SA2 P 1 2 3 4 I 1 F#XPL "a \" b {P}"
d 2 1 1 SA3 P 0 0 0 0
X 0 1 0 1 0 1
F V R -1.5e2 +3.L 0 0 0 SA1 P 0 0 0 0 V 7.5X 0 0 0 0 0 0
R 2 A1 A1 A2 A3 S 1.5
G -5
OWGS 1984
C 3