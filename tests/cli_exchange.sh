#!/bin/sh
# Export and import from the command line, on a copy of the demo library:
# the export lists every reply, a dry run reports and writes nothing, the
# import adds everything once (a second one finds only duplicates), an import
# into a library that has files backs it up first, and a bad file is refused
# with its line numbers.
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
echo "export and import from the command line: all checks passed"
