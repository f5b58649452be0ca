# The front door: `make` builds the Windows program (build/win64/eduroam5g.exe),
# `make test` checks the formatting, builds both trees and runs every test,
# `make format` formats every C++ file, `make demo` shows a run under Wine,
# `make dist` builds the release archive, the installer package and the test
# bundle, and `make windows-tests` packs the Windows tests for a real Windows
# machine. Each target first installs what it finds missing.
.PHONY: all win64 host test demo deps-win deps-host deps-dist clean bench fuzz dist windows-tests \
  lint-workflows format check-format

GENERATOR := -G Ninja
BUILD_TYPE := RelWithDebInfo
CONFIGURE_WIN64 := cmake -S . -B build/win64 $(GENERATOR) \
  --toolchain cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release

all: win64

deps-win:
	@scripts/install-deps win

deps-host:
	@scripts/install-deps host

deps-dist:
	@scripts/install-deps dist

win64: deps-win
	$(CONFIGURE_WIN64)
	cmake --build build/win64

host: deps-host
	cmake -S . -B build/host $(GENERATOR) -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DEDUROAM_SANITIZE=ON
	cmake --build build/host

# The Windows tests with all they start, to run on Windows:
# build/dist/eduroam5g-VERSION-windows-x64-tests.zip (its README.txt says how).
windows-tests: win64
	scripts/windows-tests build/win64 build/dist

# First, as it takes a second: every C++ file as clang-format writes it.
test: check-format win64 host windows-tests dist
	scripts/run-tests

# clang-format, from the host packages, with the project's .clang-format over
# every C++ file (scripts/format); check-format lists the files that differ.
format: deps-host
	scripts/format

check-format: deps-host
	scripts/format --check

# Only the program and the stand-in tool: the demo needs no test.
demo: deps-win
	$(CONFIGURE_WIN64)
	cmake --build build/win64 --target eduroam5g wifiinfoview
	scripts/demo build/win64

# The scan choice's benchmark (scripts/bench): an optimised native tree with
# scan files of 1 000, 100 000 and 1 000 000 rows, then the Windows build's
# choice under Wine, and a summary of both. Google Benchmark's flags go in
# BENCH_FLAGS, e.g. make bench BENCH_FLAGS=--benchmark_repetitions=5
BENCH_FLAGS ?=
bench: deps-host deps-win
	scripts/bench $(BENCH_FLAGS)

# A longer fuzz run of the record reader (make test runs it for 50 s):
# make fuzz FUZZ_SECONDS=3600. The corpus it grows stays in build/fuzz-corpus.
FUZZ_SECONDS := 600
fuzz: host
	mkdir -p build/fuzz-corpus
	build/host/fuzz/record_reader_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=16384 \
	  -rss_limit_mb=2048 -timeout=20 -dict=fuzz/record_reader.dict -artifact_prefix=build/ \
	  build/fuzz-corpus fuzz/corpus

# What a release publishes, in build/dist (scripts/release.py): the archive
# eduroam5g-VERSION-windows-x64.zip, the installer package
# eduroam5g-VERSION-windows-x64.msi, its codes in
# eduroam5g-VERSION-windows-x64-codes.txt, and SHA256SUMS.txt for those and the
# test bundle, all made in build/release and moved in only when every step
# has succeeded. Given a certificate (SIGN_PKCS12 or SIGN_CERT and SIGN_KEY,
# and SIGN_TIMESTAMP_URL; see scripts/sign), the programs and then the package
# are signed and their signatures written to build/dist/signatures/; given
# SIGNATURES=FOLDER, the signatures of a signed release are put on them
# instead (scripts/attach-signatures). Otherwise all stay as built.
ifneq ($(SIGN_PKCS12)$(SIGN_CERT),)
  RELEASE_SIGNING := --sign
else ifneq ($(SIGNATURES),)
  RELEASE_SIGNING := --signatures $(SIGNATURES)
endif
dist: win64 windows-tests deps-dist
	scripts/release.py build/win64 build/dist $(RELEASE_SIGNING)

# The CI workflow checked by a linter pinned in scripts/workflow-lint,
# installed into build/workflow-lint, and by the project's own rules on
# secrets and pinned actions (scripts/workflow-lint/workflow_guard.py).
LINT := build/workflow-lint
lint-workflows:
	@scripts/install-deps lint
	mkdir -p $(LINT)
	cp scripts/workflow-lint/package.json scripts/workflow-lint/package-lock.json $(LINT)/
	cd $(LINT) && npm ci --no-audit --no-fund
	$(LINT)/node_modules/.bin/action-validator .github/workflows/*.yml
	scripts/workflow-lint/workflow_guard.py .github/workflows/*.yml

clean:
	rm -rf build
