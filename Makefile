# make run   builds the game alone and starts it
# make test  builds everything and runs every test (optimised build)
# make asan  builds and runs every test under AddressSanitizer + UndefinedBehaviorSanitizer
# make bench builds and runs the benchmarks (the engine's and the game's, then a level played headless)
# make format        applies clang-format to every source file; make format-check only reports (CI runs it)
# make tidy          runs clang-tidy (.clang-tidy) over every file of the optimised build
PRESET ?= release
ARGS ?=

.PHONY: setup configure build run test asan bench format format-check tidy clean

setup:
	@scripts/setup

configure: setup
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

run: configure
	@cmake --build --preset $(PRESET) --target chiselrun
	build/$(PRESET)/app/chiselrun $(ARGS)

test: build
	ctest --preset $(PRESET)

asan:
	@$(MAKE) --no-print-directory test PRESET=asan

bench: build
	build/$(PRESET)/bench/chiselrun_bench
	bench/busy-frames build/$(PRESET)/app/chiselrun

format: setup
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

format-check: setup
	@git ls-files '*.h' '*.cpp' | xargs clang-format --dry-run --Werror

# Files of our own code only: every translation unit of the build, headers through HeaderFilterRegex. The
# Stb*Implementation.cpp files hold nothing but stb's own code, compiled once.
tidy: build
	run-clang-tidy -p build/$(PRESET) -quiet -j $$(nproc) \
	  '^$(CURDIR)/(?!.*/Stb[A-Za-z]*Implementation[.]cpp$$)(engine|foundation|sdk|run|course|screens|meta|app|tests|bench|tools)/'

clean:
	rm -rf build
