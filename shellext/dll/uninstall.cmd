@echo off
rem Unregisters Peekwell.dll (both architectures). Run it as administrator.
rem Afterwards the DLLs can be deleted; a file browser that still has them
rem loaded keeps them in use until it is restarted or you sign out.
setlocal
set "here=%~dp0"

set "regsvr64="
if exist "%SystemRoot%\Sysnative\regsvr32.exe" set "regsvr64=%SystemRoot%\Sysnative\regsvr32.exe"
if not defined regsvr64 if exist "%SystemRoot%\SysWOW64\regsvr32.exe" set "regsvr64=%SystemRoot%\System32\regsvr32.exe"

set "status=0"
if defined regsvr64 (
  "%regsvr64%" /u /s "%here%x64\Peekwell.dll" || set "status=1"
  "%SystemRoot%\SysWOW64\regsvr32.exe" /u /s "%here%x86\Peekwell.dll" || set "status=1"
) else (
  "%SystemRoot%\System32\regsvr32.exe" /u /s "%here%x86\Peekwell.dll" || set "status=1"
)
if "%status%"=="0" (
  echo Peekwell is unregistered.
) else (
  echo Unregistration failed. Run uninstall.cmd as administrator.
)
exit /b %status%
