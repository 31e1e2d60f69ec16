# Plain-text kinds: written with printf, in Windows-1252 with CR LF where a
# Windows program would write them.
printf 'Peekwell sample\r\n\r\nThis file shows how a text tip looks: the first\r\nnon-blank lines of the file, long ones cut to fifty characters with an ellipsis at the end like this.\r\n' > readme.txt
printf '[General]\r\nName=Peekwell\r\nVersion=1.0\r\n\r\n[Paths]\r\nData=C:\\ProgramData\\Peekwell\r\n' > setup.ini
printf '@echo off\r\nrem Builds the project\r\ncd /d %%~dp0\r\ncall build.cmd\r\nif errorlevel 1 exit /b 1\r\necho done\r\npause\r\nexit /b 0\r\n' > build.bat
printf '2026-12-24 00:00:01 INFO  service started\n2026-12-24 00:00:02 INFO  listening on port 8080\n2026-12-24 00:01:17 WARN  slow request: GET /index.html took 1250 ms\n' > server.log
printf '\r\n   PEEKWELL 1.0\r\n   info tips for the file browser\r\n\r\n   caf\xe9 \x96 na\xefve \x93quotes\x94\r\n' > file_id.diz
printf 'job=1 print report.pdf\njob=2 print invoice.pdf\n' > print.que
printf 'backup of settings\n' > settings.bak
