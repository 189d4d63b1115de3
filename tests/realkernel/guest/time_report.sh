#!/bin/busybox sh
# Runs inside the test guest (see time_report.py): times `dravix -kvr -f`
# against the reference tools a support engineer would run over the same
# devices, RUNS times each, interleaved (odd runs dravix first, even runs the
# tools first), then runs dravix once more under `strace -f -c`. A second
# build given as the program "baseline" is timed beside dravix in each run.
#
#   time_report.sh RUNS
#
# Prints "run N dravix SECONDS", "run N reference SECONDS" (and "run N
# baseline SECONDS") and "reference processes N" lines, then strace's
# summary.
runs=${1:-3}
programs=/bed/programs
t=/usr/bin

now() { cut -d' ' -f1 /proc/uptime; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }

# The reference tools over every device: the adapters and hosts, every SCSI
# device's inquiry data and its serial number and identification pages,
# every disk's SMART and device information, every NVMe controller's
# identity and health log and every namespace's identity.
reference() {
    count=2
    $t/lsscsi -g
    $t/lspci -mm -D
    for g in /dev/sg*; do
        [ -e "$g" ] || continue
        $t/sg_inq "$g"
        $t/sg_vpd -p 0x80 "$g"
        $t/sg_vpd -p 0x83 "$g"
        count=$((count + 3))
    done
    for d in /sys/class/scsi_disk/*/device/block/*; do
        [ -e "$d" ] || continue
        $t/smartctl -x "/dev/${d##*/}"
        count=$((count + 1))
    done
    for c in /dev/nvme[0-9]; do
        [ -e "$c" ] || continue
        $t/nvme id-ctrl "$c"
        $t/nvme smart-log "$c"
        count=$((count + 2))
    done
    for n in /dev/nvme[0-9]n[0-9]; do
        [ -e "$n" ] || continue
        $t/nvme id-ns "$n"
        count=$((count + 1))
    done
    echo "$count" >/tmp/reference-count
}

# time_dravix N [PROGRAM]: PROGRAM is dravix unless given.
time_dravix() {
    program=${2:-dravix}
    [ -x "$programs/$program" ] || return 0
    rm -f /tmp/timed.zip
    start=$(now)
    "$programs/$program" -kvr -f /tmp/timed >/dev/null 2>&1
    rc=$?
    echo "run $1 $program $(elapsed "$start" "$(now)") rc=$rc"
}

time_reference() {
    start=$(now)
    reference >/dev/null 2>&1
    echo "run $1 reference $(elapsed "$start" "$(now)")"
}

i=1
while [ "$i" -le "$runs" ]; do
    if [ $((i % 2)) -eq 1 ]; then
        time_dravix "$i"
        time_dravix "$i" baseline
        time_reference "$i"
    else
        time_reference "$i"
        time_dravix "$i" baseline
        time_dravix "$i"
    fi
    i=$((i + 1))
done
echo "reference processes $(cat /tmp/reference-count)"

rm -f /tmp/timed.zip
"$programs/strace" -f -c -o /tmp/strace.txt "$programs/dravix" -kvr -f /tmp/timed >/dev/null 2>&1
echo "strace rc=$?"
cat /tmp/strace.txt
