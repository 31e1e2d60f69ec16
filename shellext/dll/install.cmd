@echo off
rem Registers Peekwell.dll as the info-tip handler of the file browser.
rem Run it as administrator from the folder the package was unpacked into;
rem the DLLs must stay there while they are registered.
setlocal
set "here=%~dp0"

rem A 32-bit command prompt on 64-bit Windows reaches the 64-bit regsvr32
rem through Sysnative.
set "regsvr64="
if exist "%SystemRoot%\Sysnative\regsvr32.exe" set "regsvr64=%SystemRoot%\Sysnative\regsvr32.exe"
if not defined regsvr64 if exist "%SystemRoot%\SysWOW64\regsvr32.exe" set "regsvr64=%SystemRoot%\System32\regsvr32.exe"

if defined regsvr64 (
  "%regsvr64%" /s "%here%x64\Peekwell.dll" || goto failed
  "%SystemRoot%\SysWOW64\regsvr32.exe" /s "%here%x86\Peekwell.dll" || goto failed
) else (
  "%SystemRoot%\System32\regsvr32.exe" /s "%here%x86\Peekwell.dll" || goto failed
)
echo Peekwell is registered. Rest the pointer on a .txt or .mp3 file to see its tip.
exit /b 0

:failed
echo Registration failed. Run install.cmd as administrator.
exit /b 1
