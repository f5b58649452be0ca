# Puts the driver probe beside links named wifiinfoview.exe, one dangling and
# one leading to the stand-in. They are Unix symbolic links, which Wine shows
# as Windows links: a program under Wine cannot make links itself.
# links-made.txt tells the test that both links are there (under Wine a
# dangling link cannot be seen); the test bundle's run-tests.cmd does the same.
# Usage: cmake -Dprobe=EXE -Dtool=EXE -Dout=DIR -P link_layouts.cmake
file(REMOVE ${out}/links-made.txt)
foreach(layout dangling followed)
  file(REMOVE_RECURSE ${out}/${layout})
  file(MAKE_DIRECTORY ${out}/${layout})
  file(COPY ${probe} DESTINATION ${out}/${layout})
endforeach()
file(CREATE_LINK ${out}/dangling/missing-target.exe ${out}/dangling/wifiinfoview.exe SYMBOLIC)
file(CREATE_LINK ${tool} ${out}/followed/wifiinfoview.exe SYMBOLIC)
file(WRITE ${out}/links-made.txt "Both links are in place.\n")
