#!/usr/bin/env bash
# Line coverage that the fuzz corpora reach in the code each target is for: builds the targets
# with clang's source coverage in COVERAGE_BUILD (default build-fuzzcov), replays every corpus
# folder given (default: the committed seeds, or WORK_FOLDER/<name> from fuzz/run_all.sh), merges
# the profiles and prints llvm-cov's per-file line coverage of each target's own source files.
#   fuzz/coverage.sh [WORK_FOLDER]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${COVERAGE_BUILD:-$root/build-fuzzcov}
work=${1:-}
data=""
[ -f "$root/build/data/nvrs.dat" ] && data="$root/build/data"
flags="-fprofile-instr-generate -fcoverage-mapping"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DNOVANIM_FUZZ=ON -DNOVANIM_UNIT_TESTS=OFF \
  -DNOVANIM_FUZZ_DATA_DIR="$data" -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" > "$build.configure.log"
cmake --build "$build" --target fuzz_targets > "$build.build.log"

# What each target is for: the files whose line coverage its row shows.
declare -A files=(
  [project]="src/model/project.cpp src/model/objects.cpp"
  [project_full]="src/model/project.cpp src/model/objects.cpp src/render/planet.cpp src/render/ring.cpp src/render/comet.cpp src/render/bitmap.cpp"
  [defaults]="src/model/defaults.cpp"
  [mapfile]="src/model/mapfile.cpp"
  [help]="src/ui/help.cpp"
  [help_compiler]="tools/make_help.cpp"
  [stars]="src/engine/stars.cpp"
  [resource]="src/ui/resource_file.cpp"
  [backdrop_tga]="src/engine/image_in.cpp"
  [backdrop_bmp]="src/engine/image_in.cpp"
  [backdrop_pcx]="src/engine/image_in.cpp"
  [picture_tga]="src/engine/image_in.cpp src/render/bitmap.cpp"
  [picture_bmp]="src/engine/image_in.cpp src/render/bitmap.cpp"
  [picture_pcx]="src/engine/image_in.cpp src/render/bitmap.cpp"
  [maps_list]="tools/make_maps.cpp"
  [maps_picture]="tools/make_maps.cpp"
)
printf '%-14s %s\n' target "line coverage of its files"
for target in "$build"/*_fuzz; do
  name=$(basename "${target%_fuzz}")
  corpus="$here/corpus/$name"
  [ -n "$work" ] && [ -d "$work/$name" ] && corpus="$work/$name"
  profile="$build/$name.profraw"
  rm -f "$profile"
  LLVM_PROFILE_FILE="$profile" NOVANIM_DATA="${data:-$build/data}" \
    "$target" -runs=0 -close_fd_mask=3 "$(cd "$corpus" && pwd)" > /dev/null 2>&1 || true
  llvm-profdata merge -sparse "$profile" -o "$build/$name.profdata"
  line="$name:"
  for f in ${files[$name]:-}; do
    pct=$(llvm-cov report "$target" -instr-profile="$build/$name.profdata" "$root/$f" 2>/dev/null |
          awk -v f="$(basename "$f")" '$1 ~ f"$" { print $(NF-3) }')
    line="$line $(basename "$f") ${pct:-?}"
  done
  echo "$line"
done

# The picture reader serves six targets: its coverage over all of them together.
objects=()
profiles=()
for name in backdrop_tga backdrop_bmp backdrop_pcx picture_tga picture_bmp picture_pcx; do
  [ -f "$build/$name.profraw" ] || continue
  objects+=(-object "$build/${name}_fuzz")
  profiles+=("$build/$name.profraw")
done
if [ ${#profiles[@]} -gt 0 ]; then
  llvm-profdata merge -sparse "${profiles[@]}" -o "$build/pictures.profdata"
  line="all six picture targets:"
  for f in src/engine/image_in.cpp src/render/bitmap.cpp; do
    pct=$(llvm-cov report "${objects[@]:1}" -instr-profile="$build/pictures.profdata" \
          "$root/$f" 2>/dev/null | awk -v f="$(basename "$f")" '$1 ~ f"$" { print $(NF-3) }')
    line="$line $(basename "$f") ${pct:-?}"
  done
  echo "$line"
fi
