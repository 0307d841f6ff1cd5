; The Windows installer: gumshade-<version>-setup.exe, made by tools/windows.sh with makensis.
;
; Installs the portable folder (gumshade.exe, the four SDL DLLs, assets\, README.md,
; licenses\) into Program Files\Gumshade, adds a Start-menu entry with the game's icon, and
; registers an uninstaller in the system's list of programs. The uninstaller removes exactly
; the files this installer wrote; the player's settings (%APPDATA%\Gumshade) and reports
; (%LOCALAPPDATA%\Gumshade) stay unless the player asks for them to go, in its question or with
; /REMOVESETTINGS on its command line. Silent with /S, both ways.
;
; tools/windows.sh defines on makensis's command line:
;   VERSION      the game's version (1.0.0)
;   SOURCE       the portable folder to install
;   OUTFILE      the installer to write
;   ICON         the game's .ico
;   SIZE_KB      the installed size in kilobytes, for the list of programs
;   FILES_NSH    the uninstaller's list of the installed files and folders (uninstall_files.nsh)

; A 64-bit installer for a 64-bit game (it also runs where no 32-bit Windows layer exists).
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "x64.nsh"

!define NAME "Gumshade"
!define PUBLISHER "Gumshade"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Gumshade"

Name "${NAME}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${NAME}"
; A second install goes where the first went.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
BrandingText "${NAME} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${NAME}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${NAME} installer"
VIAddVersionKey "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
; No "Start Gumshade" box on the last page: started from here the game would inherit the
; installer's administrator rights and keep its settings in Program Files.

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  ; A 64-bit game: its files and its entry in the list of programs belong to the 64-bit view.
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "${NAME} needs 64-bit Windows." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

Section "Gumshade" SecGame
  SectionIn RO
  ; The Start-menu entry is every user's, like the folder in Program Files.
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${SOURCE}/gumshade.exe"
  File "${SOURCE}/SDL2.dll"
  File "${SOURCE}/SDL2_image.dll"
  File "${SOURCE}/SDL2_ttf.dll"
  File "${SOURCE}/SDL2_mixer.dll"
  File "${SOURCE}/README.md"
  File /r "${SOURCE}/assets"
  File /r "${SOURCE}/licenses"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortCut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\gumshade.exe" "" "$INSTDIR\gumshade.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\gumshade.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${NAME}.lnk"

  ; Only what the installer wrote, by name: a settings file or report written beside the game
  ; (a copy the player could write to) is the player's and keeps its folder.
  !include "${FILES_NSH}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ; The player's own files go only when asked: silently with /REMOVESETTINGS, or by answering
  ; the question (a silent uninstall keeps them).
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVESETTINGS" $1
  ${If} ${Errors}
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
      "Also delete your ${NAME} settings and error reports?" /SD IDNO IDYES remove_settings
    Goto done
  ${EndIf}
remove_settings:
  SetShellVarContext current
  Delete "$APPDATA\${NAME}\settings.qarn"
  RMDir "$APPDATA\${NAME}"
  Delete "$LOCALAPPDATA\${NAME}\errors.txt"
  RMDir "$LOCALAPPDATA\${NAME}"
  Delete "$INSTDIR\assets\settings.qarn"
  Delete "$INSTDIR\errors.txt"
  RMDir "$INSTDIR\assets"
  RMDir "$INSTDIR"
done:
SectionEnd
