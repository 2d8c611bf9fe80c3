#!/bin/sh
# Fails when the machine code of a program holds a fused multiply-add, which
# rounds a product and a sum once where the program's arithmetic rounds both.
# Usage: no_fused_multiply_add.sh OBJDUMP PROGRAM...
objdump=$1
shift
status=0
for program in "$@"; do
    # aarch64 fmadd, fmsub, fnmadd, fnmsub, fmla, fmls; x86 vfmadd..., vfnmsub...
    fused=$("$objdump" -d --no-show-raw-insn "$program" |
        grep -E '[[:space:]](v?fn?m(add|sub)[0-9a-z]*|fml[as])[[:space:]]')
    if [ -n "$fused" ]; then
        echo "$program: fused multiply-add instructions:"
        echo "$fused"
        status=1
    fi
done
[ "$status" = 0 ] && echo "no fused multiply-add in: $*"
exit "$status"
