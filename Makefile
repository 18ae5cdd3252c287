# make run   builds and starts the game
# make test  builds and runs every test (optimised build)
# make asan  builds and runs every test under AddressSanitizer + UndefinedBehaviorSanitizer
# make bench builds and runs the benchmarks
PRESET ?= release
ARGS ?=

.PHONY: setup build run test asan bench format clean

setup:
	@scripts/setup

build: setup
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET)

run: build
	build/$(PRESET)/app/chiselrun $(ARGS)

test: build
	ctest --preset $(PRESET)

asan:
	@$(MAKE) --no-print-directory test PRESET=asan

bench: build
	build/$(PRESET)/bench/chiselrun_bench

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
