@echo off
rem Registers Peekwell.dll as the info-tip handler of the file browser.
rem Run it as administrator from the folder the package was unpacked into;
rem the DLLs must stay there while they are registered.
rem Every step tests its own result with "if errorlevel", which every cmd
rem honours (Wine's runs what follows && and || whatever the result).
setlocal
set "here=%~dp0"

rem A 32-bit command prompt on 64-bit Windows reaches the 64-bit regsvr32
rem through Sysnative.
set "regsvr64="
if exist "%SystemRoot%\Sysnative\regsvr32.exe" set "regsvr64=%SystemRoot%\Sysnative\regsvr32.exe"
if not defined regsvr64 if exist "%SystemRoot%\SysWOW64\regsvr32.exe" set "regsvr64=%SystemRoot%\System32\regsvr32.exe"
if not defined regsvr64 goto x86only

"%regsvr64%" /s "%here%x64\Peekwell.dll"
if errorlevel 1 goto failed
"%SystemRoot%\SysWOW64\regsvr32.exe" /s "%here%x86\Peekwell.dll"
if errorlevel 1 goto failed
goto registered

:x86only
"%SystemRoot%\System32\regsvr32.exe" /s "%here%x86\Peekwell.dll"
if errorlevel 1 goto failed

:registered
echo Peekwell is registered. Rest the pointer on a .txt or .mp3 file to see its tip.
exit /b 0

:failed
echo Registration failed. Run install.cmd as administrator, from the folder that holds x64 and x86.
exit /b 1
