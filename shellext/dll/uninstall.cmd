@echo off
rem Unregisters Peekwell.dll (both architectures). Run it as administrator.
rem Afterwards the DLLs can be deleted; a file browser that still has them
rem loaded keeps them in use until it is restarted or you sign out.
rem Every step tests its own result with "if errorlevel", which every cmd
rem honours (Wine's runs what follows && and || whatever the result).
setlocal
set "here=%~dp0"

set "regsvr64="
if exist "%SystemRoot%\Sysnative\regsvr32.exe" set "regsvr64=%SystemRoot%\Sysnative\regsvr32.exe"
if not defined regsvr64 if exist "%SystemRoot%\SysWOW64\regsvr32.exe" set "regsvr64=%SystemRoot%\System32\regsvr32.exe"

set "status=0"
if not defined regsvr64 goto x86only
"%regsvr64%" /u /s "%here%x64\Peekwell.dll"
if errorlevel 1 set "status=1"
"%SystemRoot%\SysWOW64\regsvr32.exe" /u /s "%here%x86\Peekwell.dll"
if errorlevel 1 set "status=1"
goto report

:x86only
"%SystemRoot%\System32\regsvr32.exe" /u /s "%here%x86\Peekwell.dll"
if errorlevel 1 set "status=1"

:report
if not "%status%"=="0" goto failed
echo Peekwell is unregistered.
exit /b 0

:failed
echo Unregistration failed. Run uninstall.cmd as administrator.
exit /b 1
