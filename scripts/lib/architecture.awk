# The picture of the layers, as DOT, from CMake's --graphviz output: the
# libraries of the layers, each with the outside libraries it links, the
# front ends above them, and the arrows between the libraries. Given by
# scripts/architecture.sh, which says what each variable holds:
#   awk -v layers=... -v front_ends=... -v interrupts=... -v outside=...
#       -v through=... -v not_drawn=... -v seam_file=FILE -f architecture.awk GRAPH
# The interrupt arrows go to seam_file, to be added after the reduction.
#
# CMake writes each arrow with a comment that names both ends
# ("node1" -> "node2" // host -> flow) and each static library with the
# shape octagon.
BEGIN {
  nl = split(layers, layer, "\n")
  for (i = 1; i <= nl; ++i) {
    split(layer[i], part, "|")
    title[i] = part[1]
    members[i] = part[2]
    n = split(part[2], names, " ")
    for (j = 1; j <= n; ++j) {
      drawn[names[j]] = 1
      order[++libraries] = names[j]
    }
  }
  n = split(outside, pairs, /[ \n]+/)
  for (j = 1; j <= n; ++j) {
    if (split(pairs[j], kv, "=") != 2) continue
    outsideName[kv[1]] = kv[2]
    outsideOrder[++outsides] = kv[1]
  }
  n = split(through, names, " ")
  for (j = 1; j <= n; ++j) passes[names[j]] = 1
  n = split(not_drawn, names, " ")
  for (j = 1; j <= n; ++j) skipped[names[j]] = 1
}
/shape = octagon/ && !/legendNode/ && match($0, /label = "[^"]+"/) {
  name = substr($0, RSTART + 9, RLENGTH - 10)
  if (name !~ /::/ && !(name in drawn) && !(name in skipped)) {
    print "scripts/architecture.sh: the library " name " has no layer" > "/dev/stderr"
    failed = 1
  }
}
match($0, /\/\/ [^ ]+ -> [^ ]+$/) {
  split(substr($0, RSTART + 3), ends, " -> ")
  if (ends[1] != ends[2]) arrows[ends[1], ends[2]] = 1
}
END {
  if (failed) exit 1
  # The arrows are listed before any is added, as awk leaves a loop over an
  # array that grows undefined.
  for (key in arrows) listed[++count] = key
  for (i = 1; i <= count; ++i) {
    split(listed[i], ends, SUBSEP)
    if (!(ends[2] in passes)) continue
    for (j = 1; j <= count; ++j) {
      split(listed[j], further, SUBSEP)
      if (further[1] == ends[2]) arrows[ends[1], further[2]] = 1
    }
  }
  print "digraph architecture {"
  print "  graph [rankdir=TB, newrank=true, nodesep=0.25, ranksep=0.45, fontname=\"Helvetica\", fontsize=12];"
  print "  node [shape=box, style=\"rounded,filled\", fillcolor=\"#ffffff\", fontname=\"Helvetica\", fontsize=11];"
  print "  edge [color=\"#555555\", arrowsize=0.7, fontname=\"Helvetica\", fontsize=9];"
  print "  label=\"An arrow: the library links the one below, and sees only its headers. Dashed: a software interrupt, the only way the program reaches the BIOS and the DOS.\";"
  print "  labelloc=b;"
  print "  subgraph cluster_front_ends {"
  print "    label=\"three front ends\"; labelloc=t; style=\"rounded,filled\"; fillcolor=\"#f3efe0\"; color=\"#b0a070\";"
  nf = split(front_ends, front, "\n")
  for (i = 1; i <= nf; ++i) {
    split(front[i], part, "|")
    printf "    \"%s\" [shape=ellipse, fillcolor=\"#fff8e0\", label=<%s<BR/><FONT POINT-SIZE=\"9\">%s</FONT>>];\n", part[1], part[1], part[2]
    entry[i] = part[1] "|" part[3]
    same = same " \"" part[1] "\";"
  }
  print "    {rank=same;" same "}"
  print "  }"
  colour[1] = "#e6eef8"; colour[2] = "#e4f2e4"; colour[3] = "#f6e6e6"; colour[4] = "#ececec"
  for (i = 1; i <= nl; ++i) {
    printf "  subgraph cluster_%d {\n", i
    printf "    label=\"%s\"; labelloc=t; style=\"rounded,filled\"; fillcolor=\"%s\"; color=\"#999999\";\n", title[i], colour[i]
    n = split(members[i], names, " ")
    for (j = 1; j <= n; ++j) {
      uses = ""
      for (k = 1; k <= outsides; ++k) {
        if ((names[j], outsideOrder[k]) in arrows) {
          uses = uses (uses == "" ? "" : ", ") outsideName[outsideOrder[k]]
        }
      }
      if (uses == "") {
        printf "    \"%s\";\n", names[j]
      } else {
        printf "    \"%s\" [label=<%s<BR/><FONT POINT-SIZE=\"9\" COLOR=\"#666666\">%s</FONT>>];\n", names[j], names[j], uses
      }
    }
    print "  }"
  }
  for (i = 1; i <= nf; ++i) {
    split(entry[i], part, "|")
    printf "  \"%s\" -> \"%s\";\n", part[1], part[2]
  }
  for (a = 1; a <= libraries; ++a) {
    for (b = 1; b <= libraries; ++b) {
      if ((order[a], order[b]) in arrows) printf "  \"%s\" -> \"%s\";\n", order[a], order[b]
    }
  }
  print "}"
  # Drawn after the reduction: an interrupt implies no link.
  ni = split(interrupts, seam, "\n")
  for (i = 1; i <= ni; ++i) {
    split(seam[i], part, "|")
    printf "  \"%s\" -> \"%s\" [style=dashed, color=\"#aa3333\", fontcolor=\"#aa3333\", label=\"%s\"];\n", part[1], part[2], part[3] > seam_file
  }
}
