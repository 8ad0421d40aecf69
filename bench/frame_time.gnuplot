# Bar chart of frame time per sequence from the benchmark's CSV file: the median of each
# sequence's frames with drawing as a bar, the immediate path's beside the cached path's, their
# minimum and maximum as error bars, and the clear-and-swap floor as a line. Called by
# script/bench with csv and png set.
set datafile separator ","
set terminal pngcairo size 1000,560 font "DejaVu Sans,11"
set output png
set title "Frame time per sequence (median, min to max)"
set xlabel "sequence"
set ylabel "ms per frame"
set xrange [0.3:12.7]
set xtics 1
set yrange [0:*]
set grid ytics
set boxwidth 0.38
set style fill solid 0.7 border -1
set key top right

# The floor's median, from its row of the file (sequence 0).
floor = 0
stats csv using (strcol(1) eq "floor" ? (floor = $5, 0) : 0) nooutput

# Rows of other figures are left out in every column, so that they play no part in the ranges.
frame(column) = strcol(1) eq "frame" ? column(column) : 1/0
immediate(column) = strcol(1) eq "frame_immediate" ? column(column) : 1/0
plot csv using (immediate(2) - 0.2):(immediate(5)) with boxes lc rgb "#b0b0b0" title "immediate path", \
     csv using (immediate(2) - 0.2):(immediate(5)):(immediate(6)):(immediate(7)) with yerrorbars lc rgb "black" ps 0 notitle, \
     csv using (frame(2) + 0.2):(frame(5)) with boxes lc rgb "#4a7ab5" title "cached path (default)", \
     csv using (frame(2) + 0.2):(frame(5)):(frame(6)):(frame(7)) with yerrorbars lc rgb "black" ps 0 notitle, \
     floor with lines lw 2 dt 2 lc rgb "#c03030" title sprintf("floor: clear and swap (%.1f ms)", floor)
