#!/usr/bin/env bash
# Writes the seed corpus of the fuzz targets: valid inputs and broken ones. The keys are those
# compiled into the targets. Needs openssl and xxd; run it again only to change the seeds.
set -euo pipefail
cd "$(dirname "$0")/corpus"

master='KelvarionFuzzMaster1'               # 20 bytes, zero-extended to the AES-192 key
description='kelvarion-fuzz-description-key' # 30 bytes, zero-extended to the AES-256 key
keyhex() { printf '%s' "$1" | xxd -p | tr -d '\n'; printf '%0*d' $(( ($2 - ${#1}) * 2 )) 0; }
protect() { openssl enc -aes-"$2"-ecb -K "$(keyhex "$1" $(($2 / 8)))" | xxd -p -u | tr -d '\n'; }

p=protected_text
rm -f "$p"/* deployment/*
valid=$(printf '两侧带金属防尘盖。' | protect "$description" 256)
printf '0%s' "$valid" > "$p/valid"
printf '0%s' "$(printf '%s' "$valid" | tr 'A-F' 'a-f')" > "$p/valid-lower-case"
printf '0%s' "$(printf '' | protect "$description" 256)" > "$p/empty-text"
printf '0%s' "$(printf 'AB' | iconv -t UTF-16LE | protect "$description" 256)" > "$p/utf16le"
printf '00aF' > "$p/odd-length"
printf '00G' > "$p/not-hex"
printf '00a FF' > "$p/blank-between-pairs"
printf '0%s0G' "$valid" > "$p/bad-last-pair"
printf '0' > "$p/nothing"
printf '1A\0B\0\x0c\x0c\x0c\x0c\x0c\x0c\x0c\x0c\x0c\x0c\x0c\x0c' > "$p/plain-utf16le"
printf '1\0A\0B\x0c\x0c\x0c\x0c\x0c\x0c\x0c\x0c\x0c\x0c\x0c\x0c' > "$p/plain-utf16be"
printf '1\xff\xfeA\0\x0c\x0c\x0c\x0c\x0c\x0c\x0c\x0c\x0c\x0c\x0c\x0c' > "$p/plain-utf16le-mark"
printf '1\xef\xbb\xbf\xe4\xb8\xad\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a\x0a' > "$p/plain-utf8-mark"
printf '1\xc1\xaa\xcd\xa8abcdef\x06\x06\x06\x06\x06\x06' > "$p/plain-gbk-word"
printf '1\x80abc\x0c\x0c\x0c\x0c\x0c\x0c\x0c\x0c\x0c\x0c\x0c\x0c' > "$p/plain-bad-utf8"
printf '1\xf8\x88\x80\x80\x80ab\x09\x09\x09\x09\x09\x09\x09\x09\x09' > "$p/plain-five-byte-sequence"
printf '1ABC\0' > "$p/plain-final-zero"
printf '1%047d\x28' 0 > "$p/plain-padding-40"
printf '1%015d\xff' 0 > "$p/plain-padding-too-long"
printf '2\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14' > "$p/ragged-ciphertext"

d=deployment
wrapped_password=$(printf 'Zq7NfT2pLw9XcR4vKm8B' | protect "$master" 192)
wrapped_key=$(printf '%s' "$description" | protect "$master" 192)
ini() { printf '[Deployment]\nMasterKeyText=%s\nWrappedDatabasePassword=%s\nWrappedDescriptionKey=%s\n' "$@"; }
ini "$master" "$wrapped_password" "$wrapped_key" > "$d/valid"
ini "$master" "$wrapped_password" "$wrapped_key" | sed 's/$/\r/' | sed '1s/^/\xef\xbb\xbf/' > "$d/valid-bom-crlf"
ini "\"$master\"" "\"$wrapped_password\"" "\"$wrapped_key\"" > "$d/quoted"
ini "WrongMasterKeyText00" "$wrapped_password" "$wrapped_key" > "$d/wrong-master-key"
ini "$master" "${wrapped_password:1}" "$wrapped_key" > "$d/odd-length"
ini "$master" "$wrapped_password" "not hexadecimal" > "$d/not-hex"
ini "$master" "$wrapped_password" "" > "$d/empty-value"
ini "$master" "$wrapped_password" "$wrapped_key" | grep -v WrappedDescriptionKey > "$d/key-missing"
ini "$master" "$wrapped_password" "$wrapped_key" | tail -n +2 > "$d/no-section"
printf '[Deployment]\nMasterKeyText=%s\nMasterKeyText=x\n[Deployment]\nWrappedDatabasePassword=%s\nWrappedDescriptionKey=%s\n' \
    "$master" "$wrapped_password" "$wrapped_key" > "$d/repeated"
printf '[Deployment\nMasterKeyText=\\\n' > "$d/broken-section"
: > "$d/empty"
head -c 600 /dev/zero | openssl enc -aes-128-ctr -K 000102030405060708090a0b0c0d0e0f -iv 00000000000000000000000000000000 > "$d/binary"

c=decoder
mkdir -p "$c"
rm -f "$c"/*
printf '06205-2RSH/C3' > "$c/all-brands"
printf '1W 6004-2RS/C3' > "$c/prefix-and-suffixes"
printf '1623D/W' > "$c/code-across-a-separator"
printf '0180205' > "$c/old-type-code"
printf '1ßß6205-2Z' > "$c/upper-case-grows"
printf '16205-XH4' > "$c/undecodable-explanation"
printf '0HR6205\x1b]0;x\x07' > "$c/terminal-controls"
printf '1=HYPERLINK("http://x","y")' > "$c/formula"
printf "1'-2Z" > "$c/apostrophe"
printf '1%0201d' 0 > "$c/too-long"
printf '0６２０６ＺＺ' > "$c/full-width"
printf '16205-2RS + H 305' > "$c/accessory"
printf '12\xff\xfe326\xc3\x9f) \xb5+-' > "$c/accessory-of-separators-only"
printf '2型号,数量\n6206 ZZCM,3\n"62,05",x\n' > "$c/csv"
printf "2\xef\xbb\xbf型号,品牌\n'=1+1,SKF\n" > "$c/csv-exported"
printf '3型号清单\n6205-2Z\n62\xe8\n6206-2Z\n' > "$c/text-bad-utf8"
printf '36205-2Z\n62\x0006\n' > "$c/text-ascii-nul"
printf '3\xff\xfe6\x002\x000\x005\x00' > "$c/text-utf16le"
printf '36205\xa3\xad2Z\n' > "$c/text-gbk"
