#!/bin/sh
# The team library from the command line, with a folder as the team
# library: publishing the demo library makes version 1, with its picture
# under a name made from its content, publishing again version 2 with the
# same files; a picture that can't be read is named and its reply still
# published; the options are checked before anything is sent, and a
# password written into the URL is refused (ps would show it).
#   cli_team.sh VELMORA SAMPLES_DIR
set -u
. "$(dirname "$0")/cli_script.sh"

mkdir "$work/team"
cp -r "$samples" "$work/lead"
samples=$work/lead
expect 0 "^已发布团队库第 1 版" -- "$velmora" --publish-team "$work/team" --from "$samples"
expect 0 "^已发布团队库第 2 版" -- "$velmora" --publish-team "$work/team" --from "$samples"
grep -q '"version": 2' "$work/team/manifest.json" || fail "the manifest is not version 2"
# The demo library names its picture ./welcome.png: the team copy is in
# pictures/ under its hash and name, and the published kj.ini names it there.
set -- "$work/team/pictures/"*-welcome.png
[ -f "$1" ] || fail "the picture was not published"
copy=$(basename "$1")
cmp -s "$samples/welcome.png" "$1" || fail "the picture was not published as it is"
grep -q "\"pictures/$copy\"" "$work/team/manifest.json" || fail "the picture is not in the manifest"
grep -qaF "pictures\\$copy\"" "$work/team/kj.ini" || fail "the published kj.ini does not name the copy"
grep -qaF "./welcome.png" "$samples/kj.ini" || fail "the lead's kj.ini was changed"
[ ! -e "$samples/pictures" ] || fail "something was written into the lead's folder"
[ ! -e "$work/team/.velmora-publish.lock" ] || fail "the lock was left behind"
# A picture that can't be read any more: named, its reply published as a
# missing picture, and its copy goes from the team folder.
picture=$samples/welcome.png
rm "$picture"
sh "$(dirname "$0")/cli_expect.sh" 0 "^已发布团队库第 3 版" \
  "^图片无法读取，其回复照常发布.*分类「常用语」第 3 条 \./welcome\.png（找不到文件）" -- \
  "$velmora" --publish-team "$work/team" --from "$samples" || fail "the unreadable picture"
[ ! -e "$work/team/pictures/$copy" ] || fail "the dropped picture stayed in the team folder"
grep -qaF "./welcome.png" "$work/team/kj.ini" || fail "the reply of the missing picture was not published"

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
cmp -s "$work/team/kj.ini" "$work/desk/team/$(head -n1 "$work/desk/team/current")/kj.ini" || fail "the received kj.ini differs"
expect 0 "^团队库已是最新（第 3 版）" -- "$velmora" --check-team --data-dir "$work/desk"
expect 1 "没有订阅团队库" -- "$velmora" --check-team --data-dir "$work/desk2"
# A CA file is taken only with the team commands, and only when it holds a
# certificate.
expect 2 "use --team-ca FILE with" -- "$velmora" --team-ca "$picture" --data-dir "$work/desk"
printf 'no certificate\n' > "$work/ca.pem"
expect 4 "^团队库的证书机构文件无法使用，团队库未保存：$work/ca.pem（其中没有 PEM 或 DER 格式的证书）" -- \
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$velmora" --data-dir "$work/desk3" --team "https://a@127.0.0.1/t/" --team-ca "$work/ca.pem"
[ ! -e "$work/desk3/set.ini" ] || fail "a source with an unusable CA file was stored"
mv "$work/team" "$work/team-gone"
expect 1 "^找不到团队库文件夹" -- "$velmora" --check-team --data-dir "$work/desk"
echo "PASS"
