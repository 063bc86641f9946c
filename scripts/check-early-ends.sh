#!/usr/bin/env bash
# Under a real X server, each program is ended at every early point by the
# keys a learner would press, and every end must leave with status 0; a
# second start must bring the running copy back into view, and a lock held
# by another computer or another login must be told, never end unseen. Run it as
#   xvfb-run -a -s "-screen 0 1280x1024x24" scripts/check-early-ends.sh build/stage
# (needs openbox and xdotool; about a minute).
set -u
stage=$(cd "${1:-build/stage}" && pwd)
work=$(mktemp -d)
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
failures=0

find_window() { # name pattern -> window id (waits up to 10 s)
    # Not `search --sync`: a window that goes while xdotool walks the tree
    # ends xdotool with an X error, so each try is a run of its own.
    local i id
    for i in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

press() { # window pattern, keys...
    local id
    id=$(find_window "$1") || return 1
    [ -n "$id" ] || return 1
    shift
    xdotool windowactivate --sync "$id" 2>/dev/null
    sleep 0.3
    xdotool "$@"
}

start() { # case program config
    local dir=$work/$1
    mkdir -p "$dir/home" "$dir/run"
    chmod 700 "$dir/run"
    cp -a "$stage" "$dir/prog"
    case $3 in
        missing) rm -f "$dir/prog/data/CDFD.dat" ;;
        *) printf '%s\r\n' "$3" > "$dir/prog/data/CDFD.dat" ;;
    esac
    env HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir/home/.config" \
        "$dir/prog/$2" >"$dir/out" 2>&1 &
    pid=$!
}

finish() { # case pid
    local i status
    for i in $(seq 100); do
        kill -0 "$2" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$2" 2>/dev/null; then
        echo "FAIL $1: still running"; kill "$2"; failures=$((failures + 1)); return
    fi
    wait "$2"; status=$?
    if [ "$status" = 0 ]; then echo "ok   $1: exit 0"; else echo "FAIL $1: exit $status"; failures=$((failures + 1)); fi
}

number='ユーザ名'
for program in peskar nolva; do
    title=Peskar; [ $program = nolva ] && title=Nolva

    start $program-cancel $program '"No","No"'
    press "$number" type 12; press "$number" key Tab Tab space
    finish $program-cancel "$pid"

    start $program-closebox $program '"No","No"'
    press "$number" key alt+F4
    finish $program-closebox-empty "$pid"

    start $program-config $program missing
    press "$number" type 12; press "$number" key Return
    press "^$title\$" key Return
    finish $program-cdfd-missing "$pid"

    start $program-disc $program '"Yes","No"'
    press "$number" type 12; press "$number" key Return
    for i in 1 2 3; do press "^$title\$" key Return; sleep 0.5; done
    finish $program-no-disc-third-question "$pid"

    start $program-floppy $program '"No","Yes"'
    press "$number" type 12; press "$number" key Return
    press "^$title\$" key Escape
    finish $program-no-floppy-cancel "$pid"

    # A second copy ends at once and brings the first one's window back.
    start $program-second $program '"No","No"'; first=$pid
    id=$(find_window "$number")
    xdotool windowminimize --sync "$id"
    dir=$work/$program-second
    env HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir/home/.config" "$dir/prog/$program" &
    finish $program-second-copy $!
    sleep 1
    if find_window "$number" >/dev/null; then
        echo "ok   $program-second-copy: the running copy's window is shown again"
    else
        echo "FAIL $program-second-copy: the running copy stayed hidden"; failures=$((failures + 1))
    fi
    press "$number" key Tab Tab space
    finish $program-first-after-second "$first"

    if [ $program = peskar ]; then
        # Whose the working files are cannot be recorded: the start says so
        # over the splash and ends before the page opens.
        mkdir -p "$work/$program-owner/home/Documents/QelSoft2/QelLearner.txt"
        start $program-owner $program '"No","No"'
        press "$number" type 12; press "$number" key Return
        press "^$title\$" key Return
        finish $program-owner-not-recorded "$pid"
    fi

    # A lock that a copy on another computer left in the data folder (a
    # network home): the learner is asked; No ends and leaves the lock,
    # Yes goes on to the learner number.
    for answer in No Yes; do
        c=$program-foreign-lock-$answer
        data=$work/$c/home/Documents/QelSoft2
        mkdir -p "$data"
        printf '4242\n%s\npc-room2-17\n' $program > "$data/.tesmal-$program.lock"
        start $c $program '"No","No"'
        if ! find_window "^$title\$" >/dev/null; then
            echo "FAIL $c: no question about the other computer's lock"; failures=$((failures + 1))
        fi
        if [ $answer = No ]; then
            press "^$title\$" key Escape
            finish $c "$pid"
            if grep -q pc-room2-17 "$data/.tesmal-$program.lock"; then
                echo "ok   $c: the other computer's lock is left as it was"
            else
                echo "FAIL $c: the other computer's lock was changed"; failures=$((failures + 1))
            fi
        else
            press "^$title\$" key alt+y
            if find_window "$number" >/dev/null; then
                echo "ok   $c: taken over, the learner number is asked"
            else
                echo "FAIL $c: no learner-number window after taking the lock over"; failures=$((failures + 1))
            fi
            press "$number" key Tab Tab space
            finish $c "$pid"
        fi
    done

    # The same user's copy in another login (another runtime folder) cannot
    # be raised: the second start says so instead of ending unseen.
    start $program-other-login $program '"No","No"'; first=$pid
    find_window "$number" >/dev/null
    dir=$work/$program-other-login
    mkdir -p "$dir/run2"; chmod 700 "$dir/run2"
    env HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run2" XDG_CONFIG_HOME="$dir/home/.config" "$dir/prog/$program" &
    second=$!
    if find_window "^$title\$" >/dev/null; then
        echo "ok   $program-other-login: the second start says the program is open elsewhere"
    else
        echo "FAIL $program-other-login: the second start showed nothing"; failures=$((failures + 1))
    fi
    press "^$title\$" key Return
    finish $program-other-login-second "$second"
    press "$number" key Tab Tab space
    finish $program-other-login-first "$first"

    # The whole way through and out again.
    start $program-quit $program '"No","No"'
    press "$number" type 12; press "$number" key Return
    press '^Tesmal' key alt+F4
    press "^$title\$" key Return
    finish $program-quit "$pid"
done
kill $wm
echo "failures: $failures (files in $work)"
[ $failures = 0 ]
