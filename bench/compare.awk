# Reads bench/floors.txt and the CSV outputs of the kernel suites
# (DIR/BUILD.ROUND.csv, aggregates of repetitions), and prints the medians
# over the rounds: the outer iteration of both builds and their ratio, each
# module against its floor, and the parts of the floor.
#
#     awk -f bench/compare.awk bench/floors.txt DIR/*.csv

function median(list,    n, i, j, v, x) {
    n = split(list, v, " ")
    for (i = 2; i <= n; i++) {
        x = v[i] + 0
        for (j = i - 1; j >= 1 && v[j] + 0 > x; j--) v[j + 1] = v[j]
        v[j + 1] = x
    }
    if (n == 0) return ""
    if (n % 2) return v[(n + 1) / 2]
    return (v[n / 2] + v[n / 2 + 1]) / 2
}

function value(build, name) {
    return ((build, name) in times) ? median(times[build, name]) : ""
}

function floor_of(build, module,    i, total, part) {
    total = 0
    for (i = 1; i <= parts; i++) {
        if (part_module[i] != module) continue
        if (part_build[i] != "all" && part_build[i] != build) continue
        part = value(build, "Floor/" part_name[i])
        if (part == "") return ""
        total += part_weight[i] * part
    }
    return total
}

function ratio(a, b) {
    return (a == "" || b == "" || b == 0) ? "" : a / b
}

function show(x, scale, format) {
    return x == "" ? sprintf("%*s", length(sprintf(format, 0)), "-") : sprintf(format, x * scale)
}

FNR == NR {
    if ($0 ~ /^#/ || NF < 4) next
    parts++
    part_module[parts] = $1
    part_build[parts] = $2
    part_name[parts] = $3
    part_weight[parts] = $4
    next
}

FNR == 1 {
    file = FILENAME
    sub(/.*\//, "", file)
    build = file
    sub(/\.[0-9]+\.csv$/, "", build)
    rounds[build]++
    column = 0
}

column == 0 {
    n = split($0, field, ",")
    for (i = 1; i <= n; i++) if (field[i] == "\"per_step\"" || field[i] == "per_step") column = i
    next
}

{
    n = split($0, field, ",")
    name = field[1]
    gsub(/"/, "", name)
    if (name !~ /_median$/) next
    sub(/_median$/, "", name)
    times[build, name] = times[build, name] " " field[column]
}

END {
    printf "Medians of %d round(s) of each suite; times per step.\n\n", rounds["dmorv32"]

    printf "Outer iteration               dmorv32         dmorv   dmorv/dmorv32\n"
    split("1 100", inner, " ")
    for (i = 1; i <= 2; i++) {
        a = value("dmorv32", "OuterIteration/INNER:" inner[i])
        b = value("dmorv", "OuterIteration/INNER:" inner[i])
        printf "  INNER = %-8s     %s %s   %s\n", inner[i], show(a, 1e6, "%10.2f us"),
               show(b, 1e6, "%10.2f us"), show(ratio(b, a), 1, "%13.3f")
    }

    printf "\nModule loop, per iteration     dmorv32     floor  /floor     dmorv     floor  /floor   dmorv/dmorv32\n"
    split("2 3 4 6 7 8 9 11", module, " ")
    for (i = 1; i <= 8; i++) {
        m = module[i]
        a = value("dmorv32", "Module/" m)
        fa = floor_of("dmorv32", m)
        b = value("dmorv", "Module/" m)
        fb = floor_of("dmorv", m)
        printf "  module %-3s              %s %s %s %s %s %s   %s\n", m,
               show(a, 1e9, "%8.2f ns"), show(fa, 1e9, "%7.2f ns"), show(ratio(a, fa), 1, "%7.2f"),
               show(b, 1e9, "%7.2f ns"), show(fb, 1e9, "%7.2f ns"), show(ratio(b, fb), 1, "%7.2f"),
               show(ratio(b, a), 1, "%13.3f")
    }

    printf "\nParts of the floor, per application     dmorv32       dmorv\n"
    for (key in times) {
        split(key, k, SUBSEP)
        if (k[2] ~ /^Floor\//) listed[k[2]] = 1
    }
    count = 0
    for (name in listed) order[++count] = name
    for (i = 2; i <= count; i++) {
        x = order[i]
        for (j = i - 1; j >= 1 && order[j] > x; j--) order[j + 1] = order[j]
        order[j + 1] = x
    }
    for (i = 1; i <= count; i++) {
        name = order[i]
        shown = name
        sub(/^Floor\//, "", shown)
        printf "  %-30s      %s  %s\n", shown, show(value("dmorv32", name), 1e9, "%7.2f ns"),
               show(value("dmorv", name), 1e9, "%7.2f ns")
    }
}
