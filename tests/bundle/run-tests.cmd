@echo off
rem Runs every test program of the eduroam5g test bundle and ends with the
rem line "N passed, M failed", counting test programs; exit status 0 only
rem when none failed. See README.txt. Paths are quoted and taken from this
rem file's own folder, which may hold spaces, parentheses, ampersands and
rem letters of any script.
setlocal EnableExtensions DisableDelayedExpansion
rem A variable named ERRORLEVEL would hide the exit status of each program.
set "ERRORLEVEL="
set "bundle=%~dp0"
set passed=0
set failed=0

call :make_links
for %%p in (@TEST_PROGRAMS@) do call :run %%p

echo.
echo %passed% passed, %failed% failed
if %failed% neq 0 exit /b 1
exit /b 0

rem The link test's two layouts beside a copy of driver_probe.exe: a dangling
rem link and one to the stand-in. Windows makes links only in Developer Mode
rem or for an administrator; without them the link test reports itself as
rem skipped.
:make_links
set "layouts=%bundle%tests\link-layouts"
if exist "%layouts%\" rmdir /s /q "%layouts%"
mkdir "%layouts%\dangling" "%layouts%\followed"
copy /y "%bundle%tests\driver_probe.exe" "%layouts%\dangling\" >nul
copy /y "%bundle%tests\driver_probe.exe" "%layouts%\followed\" >nul
mklink "%layouts%\dangling\wifiinfoview.exe" missing-target.exe >nul 2>&1 || goto no_links
mklink "%layouts%\followed\wifiinfoview.exe" "%bundle%tools\wifiinfoview.exe" >nul 2>&1 || goto no_links
if not exist "%layouts%\followed\wifiinfoview.exe" goto no_links
echo Both links are in place.> "%layouts%\links-made.txt"
goto :eof
:no_links
echo Symbolic links cannot be made here: the link test will be skipped.
goto :eof

rem Runs tests\%1.exe. A crash gives a negative exit status, so anything but
rem 0 counts as a failure.
:run
echo ==== %1
"%bundle%tests\%1.exe"
if %errorlevel% equ 0 goto passed
echo ==== %1 FAILED with exit status %errorlevel%
set /a failed+=1
goto :eof
:passed
set /a passed+=1
goto :eof
