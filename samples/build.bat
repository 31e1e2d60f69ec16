@echo off
rem Builds the project
cd /d %~dp0
call build.cmd
if errorlevel 1 exit /b 1
echo done
pause
exit /b 0
