; Kelvarion installer for 64-bit Windows, built by scripts/windows.sh:
;   makensis -DVERSION=1.7.0 -DSTAGE=<deployed program folder> -DICON=<kelvarion.ico>
;            -DDB_MD5=<md5 of the shipped Kelvarion.db> -DOUTFILE=<setup.exe> kelvarion.nsi
; Per-user install (no administrator rights), Simplified Chinese, silent with /S.

Unicode true
; The 32-bit stub does not run on a 64-bit-only Wine, and the program is 64-bit anyway.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!ifndef VERSION
  !error "VERSION is not defined"
!endif
!ifndef STAGE
  !error "STAGE is not defined"
!endif
!ifndef DB_MD5
  !error "DB_MD5 is not defined"
!endif
!ifndef OUTFILE
  !define OUTFILE "Kelvarion-${VERSION}-win64-setup.exe"
!endif

!define PRODUCT "Kelvarion"
!define PUBLISHER "Tarnwick"
!define EXE "Kelvarion.exe"
!define DB "Kelvarion.db"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvarion"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINST_KEY}" "InstallLocation"
RequestExecutionLevel user
ShowInstDetails show
ShowUninstDetails show
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=2052 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=2052 "FileDescription" "${PRODUCT} 安装程序"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "LegalCopyright" "${PUBLISHER}"

!ifdef ICON
  !define MUI_ICON "${ICON}"
  !define MUI_UNICON "${ICON}"
!endif
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "SimpChinese"

; --- MD5 of a file through the Windows CryptoAPI (NSIS has no hash of its own) --------------
; In: $0 the file. Out: $0 the lower-case hex digest, or "" when it could not be read.
!macro KV_MD5_FUNCTION prefix
Function ${prefix}FileMd5
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  Push $7
  Push $8
  StrCpy $8 ""
  ; PROV_RSA_FULL, CRYPT_VERIFYCONTEXT
  System::Call 'advapi32::CryptAcquireContextW(*p .r1, p 0, p 0, i 1, i 0xF0000000) i .r2'
  ${If} $2 = 0
    Goto md5_done
  ${EndIf}
  ; CALG_MD5
  System::Call 'advapi32::CryptCreateHash(p r1, i 0x8003, p 0, i 0, *p .r3) i .r2'
  ${If} $2 = 0
    Goto md5_release
  ${EndIf}
  ; GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING
  System::Call 'kernel32::CreateFileW(w r0, i 0x80000000, i 1, p 0, i 3, i 0, p 0) p .r4'
  ${If} $4 = -1
    Goto md5_hash
  ${EndIf}
  System::Alloc 65536
  Pop $5
  ${Do}
    System::Call 'kernel32::ReadFile(p r4, p r5, i 65536, *i .r6, p 0) i .r2'
    ${If} $2 = 0
      StrCpy $6 -1
      ${Break}
    ${EndIf}
    ${If} $6 = 0
      ${Break}
    ${EndIf}
    System::Call 'advapi32::CryptHashData(p r3, p r5, i r6, i 0) i .r2'
    ${If} $2 = 0
      StrCpy $6 -1
      ${Break}
    ${EndIf}
  ${Loop}
  System::Call 'kernel32::CloseHandle(p r4)'
  ${If} $6 = 0
    ; HP_HASHVAL: 16 bytes
    System::Call 'advapi32::CryptGetHashParam(p r3, i 2, p r5, *i 16, i 0) i .r2'
    ${If} $2 <> 0
      StrCpy $7 0
      ${Do}
        IntPtrOp $4 $5 + $7
        System::Call '*$4(&i1 .r6)'
        IntOp $6 $6 & 0xFF
        IntFmt $6 "%02x" $6
        StrCpy $8 "$8$6"
        IntOp $7 $7 + 1
      ${LoopUntil} $7 = 16
    ${EndIf}
  ${EndIf}
  System::Free $5
  md5_hash:
  System::Call 'advapi32::CryptDestroyHash(p r3)'
  md5_release:
  System::Call 'advapi32::CryptReleaseContext(p r1, i 0)'
  md5_done:
  StrCpy $0 $8
  Pop $8
  Pop $7
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
FunctionEnd
!macroend
!insertmacro KV_MD5_FUNCTION ""
!insertmacro KV_MD5_FUNCTION "un."

; The shipped database is "the user's" once its digest differs from the one recorded at install.
; In: $INSTDIR. Out: $0 = 1 when a database is there and has been changed (or cannot be read).
!macro KV_DATABASE_CHANGED prefix
Function ${prefix}DatabaseChanged
  Push $1
  ${If} ${FileExists} "$INSTDIR\${DB}"
    ReadRegStr $1 HKCU "${UNINST_KEY}" "DatabaseMD5"
    StrCpy $0 "$INSTDIR\${DB}"
    Call ${prefix}FileMd5
    ${If} $0 != ""
    ${AndIf} $0 == $1
      StrCpy $0 0
    ${Else}
      StrCpy $0 1
    ${EndIf}
  ${Else}
    StrCpy $0 0
  ${EndIf}
  Pop $1
FunctionEnd
!macroend
!insertmacro KV_DATABASE_CHANGED ""
!insertmacro KV_DATABASE_CHANGED "un."

Section "!${PRODUCT}" SecProgram
  SectionIn RO
  SetShellVarContext current
  SetOutPath "$INSTDIR"

  ; A database changed since an earlier install is the user's data: it stays, together with
  ; the deployment file that opens it and its pictures.
  Call DatabaseChanged
  StrCpy $R9 $0
  ${If} $R9 = 1
    DetailPrint "保留已修改的数据库 $INSTDIR\${DB}"
  ${EndIf}

  File /r /x "${DB}" /x "deployment.ini" /x "images" "${STAGE}\*.*"
  ${If} $R9 = 0
    File "${STAGE}\${DB}"
    File "${STAGE}\deployment.ini"
    SetOutPath "$INSTDIR\images"
    File /nonfatal "${STAGE}\images\*.*"
    SetOutPath "$INSTDIR"
    WriteRegStr HKCU "${UNINST_KEY}" "DatabaseMD5" "${DB_MD5}"
  ${EndIf}

  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\卸载 ${PRODUCT}.lnk" "$INSTDIR\uninstall.exe"

  WriteRegStr HKCU "${UNINST_KEY}" "DisplayName" "${PRODUCT} 进口轴承前后缀代码查询"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
  WriteRegStr HKCU "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINST_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "桌面快捷方式" SecDesktop
  SetShellVarContext current
  CreateShortcut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  ; A changed database is only removed when the user says so; in silent mode it always stays.
  StrCpy $R9 0
  Call un.DatabaseChanged
  ${If} $0 = 1
    StrCpy $R9 1
    ${IfNot} ${Silent}
      MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
        "数据库 $INSTDIR\${DB} 在安装后已被修改。$\r$\n$\r$\n是否同时删除这个数据库？选择“否”将保留它（连同 deployment.ini 和 images 文件夹）。" \
        /SD IDNO IDNO keep_database
      StrCpy $R9 0
      keep_database:
    ${EndIf}
  ${EndIf}

  Delete "$DESKTOP\${PRODUCT}.lnk"
  RMDir /r "$SMPROGRAMS\${PRODUCT}"

  ${If} $R9 = 1
    DetailPrint "保留已修改的数据库 $INSTDIR\${DB}"
    ; Everything but the data goes; the folder stays for the database.
    Delete "$INSTDIR\*.exe"
    Delete "$INSTDIR\*.dll"
    Delete "$INSTDIR\config.ini"
    RMDir /r "$INSTDIR\platforms"
    RMDir /r "$INSTDIR\styles"
    RMDir /r "$INSTDIR\imageformats"
    RMDir /r "$INSTDIR\translations"
  ${Else}
    RMDir /r "$INSTDIR"
  ${EndIf}

  DeleteRegKey HKCU "${UNINST_KEY}"
SectionEnd
