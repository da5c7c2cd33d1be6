# batch_lib.sh -- helpers for the end-to-end tests of novanim-render, which need no display:
# failures counted rather than ending the script, and a command checked by its status and words.
#   . "$(dirname "$0")/batch_lib.sh"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect STATUS PATTERN -- COMMAND...: the command exits with STATUS and its output matches PATTERN.
expect() {
  local want=$1 pattern=$2; shift 3
  local out status
  out=$("$@" 2>&1 < /dev/null); status=$?
  [ "$status" -eq "$want" ] || fail "$* exited $status, expected $want: $out"
  grep -q -- "$pattern" <<< "$out" || fail "$* did not say '$pattern': $out"
}
