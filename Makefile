# The front door: `make` builds the Windows program, `make test` builds both
# trees and runs every test. Each target first installs what it finds missing.
.PHONY: all win64 host test deps-win deps-host clean

GENERATOR := -G Ninja
BUILD_TYPE := RelWithDebInfo

all: win64

deps-win:
	@scripts/install-deps win

deps-host:
	@scripts/install-deps host

win64: deps-win
	cmake -S . -B build/win64 $(GENERATOR) --toolchain cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release
	cmake --build build/win64

host: deps-host
	cmake -S . -B build/host $(GENERATOR) -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DEDUROAM_SANITIZE=ON
	cmake --build build/host

test: win64 host
	scripts/run-tests

clean:
	rm -rf build
