#!/bin/sh
# The team library from the command line, with a folder as the team
# library: publishing the demo library makes version 1, publishing again
# version 2 with the same files; the options are checked before anything is
# sent, and a password written into the URL is refused (ps would show it).
#   cli_team.sh VELMORA SAMPLES_DIR
set -u
. "$(dirname "$0")/cli_script.sh"

mkdir "$work/team"
cp -r "$samples" "$work/lead"
mkdir "$work/lead/pictures"
cp "$samples/welcome.png" "$work/lead/pictures/"
samples=$work/lead
expect 0 "^已发布团队库第 1 版" -- "$velmora" --publish-team "$work/team" --from "$samples"
expect 0 "^已发布团队库第 2 版" -- "$velmora" --publish-team "$work/team" --from "$samples"
grep -q '"version": 2' "$work/team/manifest.json" || fail "the manifest is not version 2"
cmp -s "$samples/kj.ini" "$work/team/kj.ini" || fail "kj.ini was not published as it is"
picture=$samples/pictures/welcome.png
cmp -s "$picture" "$work/team/pictures/welcome.png" || fail "the picture was not published"
grep -q '"pictures/welcome.png"' "$work/team/manifest.json" || fail "the picture is not in the manifest"
[ ! -e "$work/team/.velmora-publish.lock" ] || fail "the lock was left behind"
# A picture dropped from the library goes from the team folder too.
rm "$picture"
expect 0 "^已发布团队库第 3 版" -- "$velmora" --publish-team "$work/team" --from "$samples"
[ ! -e "$work/team/pictures/welcome.png" ] || fail "the dropped picture stayed in the team folder"

expect 1 "要发布的文件夹中没有回复库" -- "$velmora" --publish-team "$work/team" --from "$work/nothing"
expect 2 "use --publish-team SOURCE --from DIR" -- "$velmora" --publish-team "$work/team"
# A password written into the address: refused by both commands alike, and
# never echoed.
out=$("$velmora" --publish-team "https://lead:secret@127.0.0.1:9/team/" --from "$samples" 2>&1); status=$?
[ "$status" -eq 4 ] || fail "--publish-team with a password in the address exited $status"
printf '%s\n' "$out" | grep -q "密码不可写在地址中" || fail "no refusal: $out"
printf '%s\n' "$out" | grep -q "secret" && fail "the password was echoed: $out"
printf '%s\n' "$out" | grep -qF "https://lead:***@127.0.0.1:9/team/" || fail "the address is not named: $out"
out=$(env QT_QPA_PLATFORM=offscreen "$velmora" --data-dir "$work/desk" --team "https://a:hunter2@127.0.0.1/t/" 2>&1); status=$?
[ "$status" -eq 4 ] || fail "--team with a password in the address exited $status"
printf '%s\n' "$out" | grep -q "hunter2" && fail "the password was echoed: $out"
[ ! -e "$work/desk/set.ini" ] || fail "a refused source was stored"
# A desk reached without a display: the source is stored, no window opens.
expect 0 "^已保存团队库：$work/team" -- env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$velmora" --data-dir "$work/desk" --team "$work/team"
grep -q "^\[team\]" "$work/desk/set.ini" || fail "the source was not stored without a display"
grep -qF "$work/team" "$work/desk/set.ini" || fail "set.ini does not name the source"
expect 4 "密码不可写在地址中" -- env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$velmora" --data-dir "$work/desk2" --team "https://a:b@127.0.0.1/t/"
# A publish that can't reach its server says nothing was published (not
# that a last copy stays in use).
out=$(env VELMORA_TEAM_PASSWORD=x "$velmora" --publish-team "http://lead@127.0.0.1:9/team/" --from "$samples" 2>&1); status=$?
[ "$status" -eq 1 ] || fail "an unreachable publish exited $status"
printf '%s\n' "$out" | grep -q "^无法连接团队库，未发布" || fail "unexpected line: $out"
printf '%s\n' "$out" | grep -q "继续使用上次的副本" && fail "a publish speaks of the last copy: $out"
# --check-team receives once: the desk gets the team's version, then finds
# it current; a folder without a subscription, or a team folder gone, fails.
expect 0 "^已更新团队库到第 3 版" -- "$velmora" --check-team --data-dir "$work/desk"
cmp -s "$samples/kj.ini" "$work/desk/team/$(head -n1 "$work/desk/team/current")/kj.ini" || fail "the received kj.ini differs"
expect 0 "^团队库已是最新（第 3 版）" -- "$velmora" --check-team --data-dir "$work/desk"
expect 1 "没有订阅团队库" -- "$velmora" --check-team --data-dir "$work/desk2"
mv "$work/team" "$work/team-gone"
expect 1 "^找不到团队库文件夹" -- "$velmora" --check-team --data-dir "$work/desk"
echo "PASS"
