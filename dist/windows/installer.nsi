; The Windows installer, built with Debian's NSIS (makensis) by scripts/build-windows.sh from the portable folder:
;   makensis -DFOLDER=<the folder> -DOUT=<setup.exe> -DVERSION=<x.y> -DICON=<.ico> -DLICENCES=<UTF-8 text, BOM> installer.nsi
; It installs for the current user without administrator's rights, or for all users when run as an administrator;
; makes the Start menu and desktop shortcuts 抽奖程序, opens event files (*.draw.toml) with the program, and its
; uninstaller removes the program and leaves the journals and saved results alone.
Target amd64-unicode  ; a 64-bit installer for the 64-bit program: its registry and folders are the 64-bit ones
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh

!define PRODUCT "抽奖程序"
!define PROGID "PrizeDraw.Event"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\PrizeDraw"

Name "${PRODUCT}"
OutFile "${OUT}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=2052 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=2052 "FileDescription" "${PRODUCT} 安装程序"
VIAddVersionKey /LANG=2052 "CompanyName" "Prize draw developers"
VIAddVersionKey /LANG=2052 "LegalCopyright" "Copyright © 2026-2027 The prize-draw developers，MIT 许可证"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\prize-draw.exe"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENCES}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

; For all users where the installer runs with an administrator's rights; otherwise for this user alone.
!macro ChooseUsers
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 == "Admin"
        SetShellVarContext all
    ${Else}
        SetShellVarContext current
    ${EndIf}
!macroend

Function .onInit
    ; The folder under Program Files for all users; a folder given with /D stays as given. Compared before the
    ; shell's folders are every user's, whose $LOCALAPPDATA is another.
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 == "Admin"
    ${AndIf} $INSTDIR == "$LOCALAPPDATA\Programs\${PRODUCT}"
        StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
    ${EndIf}
    !insertmacro ChooseUsers
FunctionEnd

Section
    SetOutPath "$INSTDIR"
    File /r "${FOLDER}/*.*"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; Started in the documents, where the built-in event's save dialog then opens; the program's own folder may
    ; not be writable.
    SetOutPath "$DOCUMENTS"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\prize-draw.exe"
    CreateShortcut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\prize-draw.exe"
    ; The event editor, to prepare an event without writing its file.
    CreateShortcut "$SMPROGRAMS\抽奖活动设置.lnk" "$INSTDIR\prize-draw.exe" "--new"
    SetOutPath "$INSTDIR"

    ; Event files: Windows knows a file's type by its last extension, .toml. The program is offered for every
    ; TOML file, and opens them on a double-click only where no other program has claimed TOML files.
    WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "抽奖活动"
    WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\prize-draw.exe,0"
    WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\prize-draw.exe" "%1"'
    WriteRegStr SHCTX "Software\Classes\.toml\OpenWithProgids" "${PROGID}" ""
    ReadRegStr $1 HKCR ".toml" ""
    ${If} $1 == ""
    ${OrIf} $1 == "${PROGID}"
        WriteRegStr SHCTX "Software\Classes\.toml" "" "${PROGID}"
    ${EndIf}

    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Prize draw developers"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\prize-draw.exe,0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'  ; SHCNE_ASSOCCHANGED
SectionEnd

Function un.onInit
    !insertmacro ChooseUsers
FunctionEnd

; The program's files and entries only: the journals (in %APPDATA%\prize-draw) and the results the operator
; saved stay where they are.
Section "Uninstall"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$SMPROGRAMS\抽奖活动设置.lnk"
    Delete "$DESKTOP\${PRODUCT}.lnk"
    ReadRegStr $1 SHCTX "Software\Classes\.toml" ""
    ${If} $1 == "${PROGID}"
        DeleteRegValue SHCTX "Software\Classes\.toml" ""
    ${EndIf}
    DeleteRegValue SHCTX "Software\Classes\.toml\OpenWithProgids" "${PROGID}"
    DeleteRegKey /ifempty SHCTX "Software\Classes\.toml\OpenWithProgids"
    DeleteRegKey /ifempty SHCTX "Software\Classes\.toml"
    DeleteRegKey SHCTX "Software\Classes\${PROGID}"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
    RMDir /r "$INSTDIR\platforms"
    RMDir /r "$INSTDIR\imageformats"
    RMDir /r "$INSTDIR\translations"
    RMDir /r "$INSTDIR\licenses"
    Delete "$INSTDIR\*.dll"
    Delete "$INSTDIR\prize-draw.exe"
    Delete "$INSTDIR\qt.conf"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
    Delete "$INSTDIR\staff-party.draw.toml"
    Delete "$INSTDIR\staff.csv"
    Delete "$INSTDIR\verify-draw.html"
    Delete "$INSTDIR\verify-draw.py"
    Delete "$INSTDIR\*.md"
    RMDir /r "$INSTDIR\guide"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd
