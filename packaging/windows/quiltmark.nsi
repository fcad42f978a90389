; The Windows installer: per user, without administrator rights, into
; %LOCALAPPDATA%\Programs\Quiltmark; a Start-menu entry and the .qmp file
; type under HKCU; an uninstaller that takes all of it away again.
; makensis -DVERSION=... -DFILES=files.nsh -DICON=quiltmark.ico -DOUT=setup.exe
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel user
Name "Quiltmark"
Caption "Quiltmark ${VERSION} Setup"
OutFile "${OUT}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\Quiltmark"
ShowInstDetails nevershow
ShowUninstDetails nevershow

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quiltmark"
!define TYPE "Quiltmark.Pattern"
; SHCNE_ASSOCCHANGED: Explorer shows the new file type at once.
!define TELL_EXPLORER "System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

!include "${FILES}"

Section "Quiltmark"
  SetShellVarContext current
  !insertmacro InstallFiles
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Quiltmark.lnk" "$INSTDIR\quiltmark.exe" "" "$INSTDIR\quiltmark.exe" 0

  WriteRegStr HKCU "Software\Classes\.qmp" "" "${TYPE}"
  WriteRegStr HKCU "Software\Classes\${TYPE}" "" "Quiltmark pattern"
  WriteRegStr HKCU "Software\Classes\${TYPE}\DefaultIcon" "" "$INSTDIR\quiltmark.exe,0"
  WriteRegStr HKCU "Software\Classes\${TYPE}\shell\open\command" "" '"$INSTDIR\quiltmark.exe" "%1"'

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Quiltmark"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quiltmark.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${TELL_EXPLORER}
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Quiltmark.lnk"
  ; .qmp is left alone if another program has taken it since.
  ReadRegStr $0 HKCU "Software\Classes\.qmp" ""
  StrCmp $0 "${TYPE}" 0 +2
    DeleteRegKey HKCU "Software\Classes\.qmp"
  DeleteRegKey HKCU "Software\Classes\${TYPE}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; Only the files it put there: a folder chosen by hand may hold others.
  !insertmacro RemoveFiles
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ${TELL_EXPLORER}
SectionEnd
