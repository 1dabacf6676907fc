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
printf '3%0300d\n6205\n' 0 > "$c/text-long-line"
printf '2%0300d,1\n"6206",2\n' 0 > "$c/csv-long-first-field"
{ printf '26205'; head -c 2000 /dev/zero | tr '\0' ','; printf '\n6206'; } > "$c/csv-many-fields"
{ printf '3'; for _ in $(seq 12); do printf '6205-2Z\n'; done; printf '62\xe8\n6206\n'; } > "$c/text-ascii-stray-byte"
printf '3\xff\xfe\x00\x006\x00\x00\x00\n\x00\x00\x00' > "$c/text-utf32le-mark"

w=workbook
mkdir -p "$w"
rm -f "$w"/*
# Workbooks of every shape the reader meets: valid ones as spreadsheet programs write them, and
# the hostile ones that stopped a reader trusting the sizes a zip records.
python3 - "$w" <<'EOF'
import struct, sys, zipfile, io, zlib
out = sys.argv[1]
NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
R = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
WORKBOOK = f'<workbook {NS} {R}><sheets><sheet name="s" sheetId="1" r:id="rId1"/></sheets></workbook>'
RELS = ('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="x" Target="worksheets/sheet1.xml"/></Relationships>')
SHARED = (f'<sst {NS}><si><t>型号</t></si><si><r><t>6205</t></r><r><t xml:space="preserve">-2RS </t></r>'
          '<rPh sb="0" eb="1"><t>x</t></rPh></si><si><t>NU 2210 &amp; C3</t></si></sst>')

def sheet(rows):
    return f'<?xml version="1.0"?><worksheet {NS}><sheetData>{rows}</sheetData></worksheet>'

PLAIN = sheet('<row r="1"><c r="A1" t="s"><v>0</v></c><c r="C1" t="inlineStr"><is><t>数量</t></is></c></row>'
              '<row r="2"><c r="A2" t="s"><v>1</v></c><c r="C2"><v>4</v></c><c r="D2" t="b"><v>1</v></c></row>'
              '<row r="3"><c t="s"><v>2</v></c><c/><c t="str"><f>B3</f><v>x</v></c></row>')

def workbook(parts, method=zipfile.ZIP_DEFLATED):
    data = io.BytesIO()
    with zipfile.ZipFile(data, 'w', method) as z:
        for name, text in parts:
            entry = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
            z.writestr(entry, text.encode() if isinstance(text, str) else text, compress_type=method)
    return bytearray(data.getvalue())

def base(sheet_xml, shared=None, method=zipfile.ZIP_DEFLATED):
    parts = [('[Content_Types].xml', '<Types/>'), ('xl/workbook.xml', WORKBOOK),
             ('xl/_rels/workbook.xml.rels', RELS), ('xl/worksheets/sheet1.xml', sheet_xml)]
    if shared:
        parts.append(('xl/sharedStrings.xml', shared))
    return workbook(parts, method)

# Sets a field of an entry in the central directory and, 2 bytes earlier, in its local header.
def patch(zipbytes, name, offset, value, fmt='<I'):
    name = name.encode()
    for signature, at, shift in ((b'PK\x01\x02', 46, 0), (b'PK\x03\x04', 30, 2)):
        k = zipbytes.find(signature)
        while k >= 0:
            if zipbytes[k + at:k + at + len(name)] == name:
                struct.pack_into(fmt, zipbytes, k + offset - shift, value)
            k = zipbytes.find(signature, k + 4)
    return zipbytes

def save(name, data):
    assert len(data) <= 4096, (name, len(data))
    open(f'{out}/{name}', 'wb').write(bytes(data))

SHEET = 'xl/worksheets/sheet1.xml'
save('valid', base(PLAIN, SHARED))
save('valid-stored', base(PLAIN, SHARED, zipfile.ZIP_STORED))
save('no-shared-strings', base(sheet('<row><c t="inlineStr"><is><t>6205-2Z</t></is></c></row>')))
rows = '<row><c><v>6205</v></c></row>' * 40000
save('lying-size', patch(base(sheet(rows)), SHEET, 24, 100))
save('lying-size-zero', patch(base(sheet(rows)), SHEET, 24, 0))
save('recorded-size-1-gb', patch(base(PLAIN, SHARED), SHEET, 24, 1 << 30))
save('compressed-size-4-gb', patch(base(PLAIN, SHARED), SHEET, 20, 0xFFFFFFF0))
save('shared-strings-lying', patch(base(PLAIN, SHARED + ' ' * 200000), 'xl/sharedStrings.xml', 24, 50))
save('wrong-checksum', patch(base(PLAIN, SHARED), SHEET, 16, 0x12345678))
save('method-14', patch(base(PLAIN, SHARED), SHEET, 10, 14, '<H'))
save('encrypted', patch(base(PLAIN, SHARED), SHEET, 8, 1, '<H'))
save('cut-off', base(PLAIN, SHARED)[:-30])
save('spaces-bomb', patch(base(sheet('<row><c><v>1</v></c></row>' + ' ' * 3000000)), SHEET, 24, 200))
save('deep-nesting', base(sheet('<row>' + '<x>' * 5000 + '</row>')))
save('doctype', base('<!DOCTYPE w [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;">]>' + sheet('<row><c><v>&b;</v></c></row>')))
save('long-comment', base(sheet('<!--' + 'x' * 2000000 + '-->')))
save('long-cell', base(sheet('<row><c t="inlineStr"><is><t>' + 'x' * 40000 + '</t></is></c></row>')))
save('far-right-cells', base(sheet('<row><c r="XFC1" t="inlineStr"><is><t>r</t></is></c></row>' * 5000)))
save('many-empty-shared-strings', base(PLAIN, f'<sst {NS}>' + '<si/>' * 300000 + '</sst>'))
save('shared-string-out-of-range', base(sheet('<row><c t="s"><v>9</v></c></row>'), SHARED))
save('upper-case-part-names', workbook([('XL/Workbook.xml', WORKBOOK), ('xl/_rels/workbook.xml.rels', RELS), ('xl/worksheets/Sheet1.xml', PLAIN)]))
save('no-workbook', workbook([('word/document.xml', '<document/>')]))
EOF
