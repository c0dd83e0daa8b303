#!/bin/sh
# Export and import from the command line, on a copy of the demo library:
# the export lists every reply, a dry run reports and writes nothing, the
# import adds everything once (a second one finds only duplicates), an import
# into a library that has files backs it up first, and a bad file is refused
# with its line numbers, a picture row that names no picture is a bad row
# (a file the user can't read too), and an export whose data files can't be
# read fails.
#   cli_exchange.sh VELMORA SAMPLES_DIR
set -u
. "$(dirname "$0")/cli_script.sh"

cp -r "$samples" "$work/demo"
expect 0 "^已导出 3 个分类、10 条回复" -- "$velmora" --data-dir "$work/demo" --export "$work/out.csv"
[ -f "$work/out_pictures/welcome.png" ] || fail "the picture was not copied beside the export"
expect 0 "^已导出 3 个分类、10 条回复" -- "$velmora" --data-dir "$work/demo" --export "$work/out.json"

# A dry run into the demo library itself: the texts are duplicates, and
# nothing changes.
cp "$work/demo/kj.ini" "$work/kj.before"
cp "$work/demo/set.ini" "$work/set.before"
expect 0 "跳过 (9|10) 条重复" -- "$velmora" --data-dir "$work/demo" --import "$work/out.csv" --dry-run
cmp -s "$work/kj.before" "$work/demo/kj.ini" || fail "the dry run changed kj.ini"
cmp -s "$work/set.before" "$work/demo/set.ini" || fail "the dry run changed set.ini"

# Into an empty folder: the dry run writes nothing, the import adds all.
expect 0 "^将新增 3 个分类、10 条回复；跳过 0 条重复" -- "$velmora" --data-dir "$work/new" --import "$work/out.json" --dry-run
[ ! -e "$work/new/kj.ini" ] || fail "the dry run wrote kj.ini"
expect 0 "^已导入" -- "$velmora" --data-dir "$work/new" --import "$work/out.json"
expect 0 "^将新增 0 个分类、0 条回复；跳过 10 条重复" -- "$velmora" --data-dir "$work/new" --import "$work/out.csv" --dry-run

# An import into a library with files backs it up first.
printf 'category,number,kind,content\r\n新分类,1,text,新回复\r\n' > "$work/one.csv"
expect 0 "^已导入" -- "$velmora" --data-dir "$work/new" --import "$work/one.csv"
ls "$work/new/backups"/*/kj.ini >/dev/null 2>&1 || fail "no backup was made before the import"
expect 0 "^将新增 0 个分类、0 条回复；跳过 1 条重复" -- "$velmora" --data-dir "$work/new" --import "$work/one.csv" --dry-run

# A bad row is listed with its line number; a file that isn't UTF-8 is refused.
printf 'category,number,kind,content\r\nA,1,text,ok\r\nB,1,sound,x\r\n' > "$work/bad.csv"
expect 0 "第 3 行" -- "$velmora" --data-dir "$work/new" --import "$work/bad.csv" --dry-run
printf 'category,number,kind,content\r\nA,1,text,\377\376\r\n' > "$work/latin.csv"
expect 1 "UTF-8" -- "$velmora" --data-dir "$work/new" --import "$work/latin.csv"
expect 2 "either --export FILE or --import FILE" -- "$velmora" --dry-run

# A picture row must name a picture: a text file and a file this user can't
# read are bad rows, and nothing is copied. Root reads every file, so then
# the import runs as another user.
chmod 755 "$work"
mkdir -m 777 "$work/rows"
cp "$samples/welcome.png" "$work/rows/secret.png"
chmod 000 "$work/rows/secret.png"
printf 'not a picture\n' > "$work/rows/notes.png"
printf 'category,number,kind,content\r\nA,1,picture,secret.png\r\nA,2,picture,notes.png\r\nA,3,text,ok\r\n' > "$work/rows/in.csv"
as_user=""
if [ "$(id -u)" -eq 0 ]; then
  as_user="setpriv --reuid=65534 --regid=65534 --clear-groups --"
fi
sh "$(dirname "$0")/cli_expect.sh" 0 "将新增 1 个分类、1 条回复" "第 2 行：无法读取图片文件：" -- \
  $as_user "$velmora" --data-dir "$work/rows/data" --import "$work/rows/in.csv" || fail "picture rows"
expect 0 "第 3 行：不是图片文件：" -- $as_user "$velmora" --data-dir "$work/rows/data" --import "$work/rows/in.csv" --dry-run
[ ! -e "$work/rows/data/pictures" ] || fail "a picture row that names no picture copied a file"

# An export whose set.ini is a pipe, or whose kj.ini is a link to nothing,
# fails and says why.
cp -r "$samples" "$work/pipe"
rm "$work/pipe/set.ini"
mkfifo "$work/pipe/set.ini"
expect 1 "无法读取 .*set.ini" -- "$velmora" --data-dir "$work/pipe" --export "$work/pipe.csv"
cp -r "$samples" "$work/link"
rm "$work/link/kj.ini"
ln -s "$work/nowhere.ini" "$work/link/kj.ini"
expect 1 "无法读取 .*kj.ini" -- "$velmora" --data-dir "$work/link" --export "$work/link.json"
[ ! -e "$work/pipe.csv" ] && [ ! -e "$work/link.json" ] || fail "a failed export wrote its file"
echo "export and import from the command line: all checks passed"
