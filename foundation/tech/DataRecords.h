#pragma once

#include "engine/core/TypeInfo.h"
#include "foundation/tech/RecordIO.h"

#include <memory>
#include <string>

namespace TavrinPackages::Tool::Data
{

// The base record of the typed data store. Record classes register with the type registry (the store makes
// them by full name) and describe their members in Serialize, calling the base first; the JSON keys are the
// members' names.
class Data
{
    ENGINE_ROOT_TYPE(Data)
public:
    virtual ~Data() = default;

    virtual int Id() const { return m_Id; }
    virtual void SetId(int id) { m_Id = id; }
    // "<type name> <id>".
    virtual std::string ToString() const;
    // A new record of the same class with the same members (through Serialize); nullptr when the class
    // cannot be made without arguments.
    virtual std::shared_ptr<Data> Clone() const;

    virtual void Serialize(RecordIO& io) { io.Field("id", m_Id); }

private:
    int m_Id = 0;
};

// An authored configuration record (a shop item, a collectible).
class Config : public Data
{
    ENGINE_TYPE(Config, Data)
public:
    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }

    void Serialize(RecordIO& io) override
    {
        Data::Serialize(io);
        io.Field("name", m_Name);
    }

private:
    std::string m_Name = "Name";
};

// The player's state for one config: Progress<> is the untyped base the store works with, Progress<C> binds
// the record to a config of class C.
template <typename C = void> class Progress;

template <> class Progress<void> : public Data
{
    ENGINE_TYPE(Progress, Data)
public:
    int ConfigId() const { return m_ConfigId; }

    // Back to the state of a new record; the binding is kept.
    virtual void Reset() {}

    void Serialize(RecordIO& io) override
    {
        Data::Serialize(io);
        io.Field("configId", m_ConfigId);
    }

protected:
    void SetConfigId(int id) { m_ConfigId = id; }

private:
    int m_ConfigId = 0;
};

using ProgressBase = Progress<>;

// A progress record of config class C. Subclasses register with ENGINE_TYPE(Sub, Progress<>) (the template
// level is not a registered class of its own).
template <typename C> class Progress : public Progress<void>
{
public:
    using ConfigType = C;

    // The bound config; null until the store binds it (FillProgressData). SetConfig also sets ConfigId
    // (null keeps it).
    virtual std::shared_ptr<C> GetConfig() const { return m_Config; }
    virtual void SetConfig(std::shared_ptr<C> newConfig)
    {
        m_Config = std::move(newConfig);
        if (m_Config)
            SetConfigId(m_Config->Id());
    }

private:
    std::shared_ptr<C> m_Config;
};

} // namespace TavrinPackages::Tool::Data
