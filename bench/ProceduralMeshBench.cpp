// The rebuilds of the two meshes the game makes while digging: the roll's (every added section rebuilds it)
// and the groove's (every dig point rebuilds it), at about 200 sections and 200 points, with the allocations
// each rebuild makes. Both change their lists only at their ends, so a rebuild checks, copies and
// recalculates only the new tail; the copy bandwidth of this machine on buffers of the whole mesh's size
// shows what a rebuild that copied everything would cost at least ("mesh bytes" divided by that bandwidth).
#include "course/path/DugWaveScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "run/roll/SpiralMesh.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// The replacements below hand operator new's memory to free(), as they must; GCC, seeing both ends inlined
// here, takes that for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace
{
// Counts the allocations of the whole program, so that a benchmark can report its own per iteration.
std::atomic<long long> s_Allocations{0};
} // namespace

void* operator new(std::size_t size)
{
    s_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace bench
{
namespace
{

// The bytes a rebuild hands to its mesh: positions, normals and texture coordinates, and the indices.
double MeshBytes(const engine::Mesh& mesh)
{
    const auto vertices = static_cast<double>(mesh.VertexCount());
    return vertices * (2 * sizeof(engine::Vector3) + sizeof(engine::Vector2)) +
           static_cast<double>(mesh.IndexCount() * sizeof(uint32_t));
}

void ReportPerRebuild(benchmark::State& state, long long allocations, double bytes)
{
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["allocs/rebuild"] = static_cast<double>(allocations) / iterations;
    state.counters["mesh bytes"] = bytes;
    state.SetBytesProcessed(static_cast<int64_t>(bytes * iterations));
}

// A roll being cut: sections 10 degrees apart on a widening curl, as the chisel adds them.
class CuttingRoll
{
public:
    ~CuttingRoll() { Drop(); }

    // A fresh roll of `sections` sections.
    void Restart(int sections)
    {
        Drop();
        engine::GameObject& object = engine::GameObject::Create("Roll");
        object.AddComponent<engine::MeshFilter>();
        object.AddComponent<engine::MeshRenderer>();
        m_Mesh = object.AddComponent<run::SpiralMesh>();
        m_Count = 0;
        while (m_Count < sections)
            Add();
    }
    void Add()
    {
        const float angle = 10.0f * static_cast<float>(m_Count);
        m_Mesh->AddSection(angle, 0.15f + angle * 0.00018f, 1, 0.2f);
        ++m_Count;
    }
    int Count() const { return m_Count; }
    const engine::Mesh& Mesh() const { return *m_Mesh->GetMesh(); }

private:
    void Drop()
    {
        if (run::SpiralMesh* mesh = m_Mesh.Get())
        {
            engine::Runtime::Destroy(&mesh->GetGameObject());
            engine::Runtime::Tick(0.02);
        }
    }

    engine::Handle<run::SpiralMesh> m_Mesh;
    int m_Count = 0;
};

// Each timed add rebuilds the roll at 185 to 216 sections, 200 on average; the roll is made again, untimed,
// every 32 adds.
void RebuildTheRollAt200Sections(benchmark::State& state)
{
    engine::Runtime::ResetForTests();
    constexpr int kFirst = 184;
    constexpr int kLast = 216;
    {
        CuttingRoll roll;
        roll.Restart(kFirst);
        long long allocations = 0;
        double bytes = 0;
        for (auto _ : state)
        {
            if (roll.Count() == kLast)
            {
                state.PauseTiming();
                roll.Restart(kFirst);
                state.ResumeTiming();
            }
            const long long before = s_Allocations.load(std::memory_order_relaxed);
            roll.Add();
            allocations += s_Allocations.load(std::memory_order_relaxed) - before;
            bytes += MeshBytes(roll.Mesh());
        }
        ReportPerRebuild(state, allocations, bytes / static_cast<double>(state.iterations()));
    }
    engine::Runtime::ResetForTests();
}
BENCHMARK(RebuildTheRollAt200Sections)->Unit(benchmark::kMicrosecond);

// The groove of a log 200 units long, dug with points 0.9 apart: each timed point rebuilds it at 185 to 216
// points, 200 on average; the log is made again, untimed, every 32 points.
void RebuildTheGrooveAt200Points(benchmark::State& state)
{
    engine::Runtime::ResetForTests();
    constexpr int kFirst = 184;
    constexpr int kLast = 216;
    engine::GameObject& object = engine::GameObject::Create("Groove");
    object.AddComponent<engine::MeshFilter>();
    object.AddComponent<engine::MeshRenderer>();
    auto* groove = object.AddComponent<course::DugWaveScript>();
    groove->DepthMax = 1.25f;
    groove->Width = 1;
    groove->LenghtMax = 200;
    int points = 0;
    auto dig = [groove, &points]
    {
        ++points;
        groove->AddPortion(0.1f + 0.05f * static_cast<float>(points % 7), 0.9f * static_cast<float>(points));
    };
    auto restart = [groove, &points, &dig]
    {
        groove->Init();
        points = 0;
        while (points < kFirst)
            dig();
    };
    restart();
    long long allocations = 0;
    double bytes = 0;
    for (auto _ : state)
    {
        if (points == kLast)
        {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
        }
        const long long before = s_Allocations.load(std::memory_order_relaxed);
        dig();
        allocations += s_Allocations.load(std::memory_order_relaxed) - before;
        bytes += MeshBytes(*groove->GetMesh());
    }
    state.counters["vertices"] = static_cast<double>(groove->Vertices().size());
    ReportPerRebuild(state, allocations, bytes / static_cast<double>(state.iterations()));
    engine::Runtime::ResetForTests();
}
BENCHMARK(RebuildTheGrooveAt200Points)->Unit(benchmark::kMicrosecond);

// memcpy between two buffers of a roll's mesh size (the argument, in bytes): read plus write bandwidth.
void CopyAMeshSizedBuffer(benchmark::State& state)
{
    const auto size = static_cast<size_t>(state.range(0));
    std::vector<char> from(size, 1);
    std::vector<char> to(size, 0);
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(CopyAMeshSizedBuffer)->Arg(80 << 10)->Arg(8 << 10)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace bench
