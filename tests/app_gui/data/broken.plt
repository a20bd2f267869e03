SMAIN
N A1 C Dome room
M 0 0 0 SA0
X 0 0 0 0 0 0
