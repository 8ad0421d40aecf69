# Bar chart of the still and the moving stretch of each sequence from the benchmark's CSV file: the
# median frame of each drawing path as a bar (immediate, cached without the kept layer, cached with
# it), still frames left, moving frames right of each sequence's number, on a logarithmic scale,
# with the clear-and-swap floor as a line. Called by script/bench with csv and png set.
set datafile separator ","
set terminal pngcairo size 1200,600 font "DejaVu Sans,11"
set output png
set title "Still and moving frames per sequence (median): immediate, cached without and with the kept layer"
set xlabel "sequence (still stretch left, moving stretch right)"
set ylabel "ms per frame"
set xrange [0.3:12.7]
set xtics 1
set logscale y
set yrange [0.5:*]
set grid ytics
set boxwidth 0.12
set style fill solid 0.8 border -1
set key top left

floor = 0
stats csv using (strcol(1) eq "floor" ? (floor = $5, 0) : 0) nooutput

# The median of one figure, at its sequence moved by `shift`; rows of other figures left out.
bar(name, shift) = (strcol(1) eq name ? column(2) + shift : 1/0)
plot csv using (bar("still_immediate", -0.33)):5 with boxes lc rgb "#b0b0b0" title "still, immediate", \
     csv using (bar("still_nolayer", -0.2)):5 with boxes lc rgb "#8fb0d8" title "still, cached without layer", \
     csv using (bar("still", -0.07)):5 with boxes lc rgb "#2c5a9a" title "still, cached", \
     csv using (bar("moving_immediate", 0.07)):5 with boxes lc rgb "#d8b090" title "moving, immediate", \
     csv using (bar("moving_nolayer", 0.2)):5 with boxes lc rgb "#d88a50" title "moving, cached without layer", \
     csv using (bar("moving", 0.33)):5 with boxes lc rgb "#a04a10" title "moving, cached", \
     floor with lines lw 2 dt 2 lc rgb "#c03030" title sprintf("floor: clear and swap (%.1f ms)", floor)
