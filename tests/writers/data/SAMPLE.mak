@512345.678,4123456.789,-12.346,13,0.001;
&North American 1983;
!Ot;

/Main passage
/lower level
$13;
&North American 1983;
%1.00;
#MAIN.dat,
 A0[m,100.000,200.000,-3.500],
 B7[f,10.250,-20.125,0.000],
 C9;

/Side

#SIDE.dat;
