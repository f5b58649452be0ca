# The front door: `make` builds the Windows program (build/win64/eduroam5g.exe),
# `make test` builds both trees and runs every test, `make demo` shows a run
# under Wine. Each target first installs what it finds missing.
.PHONY: all win64 host test demo deps-win deps-host clean

GENERATOR := -G Ninja
BUILD_TYPE := RelWithDebInfo
CONFIGURE_WIN64 := cmake -S . -B build/win64 $(GENERATOR) \
  --toolchain cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release

all: win64

deps-win:
	@scripts/install-deps win

deps-host:
	@scripts/install-deps host

win64: deps-win
	$(CONFIGURE_WIN64)
	cmake --build build/win64

host: deps-host
	cmake -S . -B build/host $(GENERATOR) -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DEDUROAM_SANITIZE=ON
	cmake --build build/host

test: win64 host
	scripts/run-tests

# Only the program and the stand-in tool: the demo needs no test.
demo: deps-win
	$(CONFIGURE_WIN64)
	cmake --build build/win64 --target eduroam5g wifiinfoview
	scripts/demo build/win64

clean:
	rm -rf build
