# Condenses what `ctest --output-on-failure` printed: every test that did not
# pass, with its output in full, then the list of failures and one count line.
# Passing tests and their start lines are left out. When the output holds no
# count (ctest itself failed, or found no tests), its last lines are shown.
#   awk -f scripts/lib/ctest_summary.awk CTEST_LOG

# A test's result line ("12/519 Test #12: Name .....   Passed    0.01 sec").
/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+:/ {
  showing = ($0 !~ / Passed +[0-9.]+ sec/)
  if (showing) print
  next
}
/^ *Start +[0-9]+:/ { showing = 0; next }
/^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+/ {
  failed = $4
  total = $NF
  counted = 1
  showing = 0
  next
}
/^The following tests FAILED:/ { listing = 1; print; next }
listing && /^\t/ { print; next }
{ listing = 0 }
showing { print }
{ tail[NR % 40] = $0 }

END {
  if (!counted) {
    print "ctest printed no count; its last lines:"
    for (i = NR - 39; i <= NR; ++i) if (i > 0) print tail[i % 40]
    exit 1
  }
  if (failed == 0) printf "%d tests, all passed\n", total
  else printf "%d tests, %d of them failed\n", total, failed
  exit failed != 0
}
