; KALDO command file for a root-locus plot, made by TARQ from ROOTTARQ.PLT.
; TARQ copies this template line by line and replaces five marked lines:
; the two axis configurations and the names of the three data files.
;
PAGE      LANDSCAPE
FRAME     ON
GRID      OFF
TITLE     "Root locus"
XLABEL    "Real axis"
YLABEL    "Imaginary axis"
;
; Real axis configuration (the numbers are filled in by TARQ)
XAXIS
@XAXIS
; Imaginary axis configuration (filled in by TARQ)
YAXIS
@YAXIS
;
; Open-loop poles as crosses
SYMBOL    CROSS  SIZE 3
READ
@POLE
PLOT      POINTS
;
; Closed-loop roots for the gains from 0 to K as small circles
SYMBOL    CIRCLE SIZE 1
READ
@LOCI
PLOT      POINTS
;
; Open-loop zeros as large circles
SYMBOL    CIRCLE SIZE 3
READ
@ZERO
PLOT      POINTS
;
END
