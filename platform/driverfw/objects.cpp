#include "platform/driverfw/objects.h"

#include <cstring>

namespace driverfw {

Framework& FrameworkOf() { return Framework::Current(); }

Object* AsObject(Object* object) { return object; }
Object* AsObject(Driver* object) { return object; }
Object* AsObject(Device* object) { return object; }
Object* AsObject(Queue* object) { return object; }
Object* AsObject(Request* object) { return object; }
Object* AsObject(Memory* object) { return object; }
Object* AsObject(SpinLock* object) { return object; }
Object* AsObject(FileObject* object) { return object; }
Object* AsObject(UsbTargetDevice* object) { return object; }

void Object::GiveContext(const ContextTypeInfo* type)
{
    contextType = type;
    const std::size_t units = (type->ContextSize + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    context = std::make_unique<std::max_align_t[]>(units == 0 ? 1 : units);
    std::memset(context.get(), 0, (units == 0 ? 1 : units) * sizeof(std::max_align_t));
}

void Object::Attach(const WDF_OBJECT_ATTRIBUTES* attributes, Object* defaultParent)
{
    if (attributes != nullptr && attributes->ContextTypeInfo != nullptr)
        GiveContext(attributes->ContextTypeInfo);
    parent = (attributes != nullptr && attributes->ParentObject.get() != nullptr) ? attributes->ParentObject.get()
                                                                                 : defaultParent;
    if (parent != nullptr) {
        std::lock_guard<std::recursive_mutex> guard(FrameworkOf().Lock());
        parent->children.push_back(this);
    }
}

void Object::DeleteTree()
{
    Framework& fw = FrameworkOf();
    std::vector<Object*> children_copy;
    {
        std::lock_guard<std::recursive_mutex> guard(fw.Lock());
        if (deleted_)
            return;
        deleted_ = true;
        children_copy = children;
    }
    for (auto it = children_copy.rbegin(); it != children_copy.rend(); ++it)
        (*it)->DeleteTree();
    OnDelete();
    {
        std::lock_guard<std::recursive_mutex> guard(fw.Lock());
        if (parent != nullptr)
            std::erase(parent->children, this);
    }
    fw.Retire(this);
}

void* ObjectContext(WDFOBJECT handle, const ContextTypeInfo* type)
{
    Framework& fw = FrameworkOf();
    Object* object = handle.get();
    if (object == nullptr) {
        fw.ReportMisdeed(std::string("context ") + type->ContextName + " asked of a null handle");
        return nullptr;
    }
    if (object->Deleted() && object->Kind() != ObjectKind::Request)
        fw.ReportMisdeed(object->Name() + " touched after deletion (its " + type->ContextName + ")");
    if (object->contextType != type) {
        fw.ReportMisdeed(object->Name() + " has no context of type " + type->ContextName);
        return nullptr;
    }
    return object->context.get();
}

FileObject::FileObject(int serial, bool hasName, const std::u16string& name)
    : Object(ObjectKind::FileObject, "file object #" + std::to_string(serial)), hasName(hasName), name(name)
{
    unicodeName.Buffer = this->name.data();
    unicodeName.Length = static_cast<USHORT>(this->name.size() * sizeof(WCHAR));
    unicodeName.MaximumLength = unicodeName.Length;
}

Queue::Queue(Device* device, const WDF_IO_QUEUE_CONFIG& config)
    : Object(ObjectKind::Queue, "default queue"), device(device), config(config)
{
}

namespace {
std::string MemoryName(int serial, ULONG tag, SIZE_T size)
{
    return "memory object #" + std::to_string(serial) + " (tag " + PoolTagText(tag) + ", " + std::to_string(size) +
           " bytes)";
}
} // namespace

Memory::Memory(int serial, ULONG tag, SIZE_T size, POOL_TYPE)
    : Object(ObjectKind::Memory, MemoryName(serial, tag, size)), tag(tag), buffer(new UCHAR[size == 0 ? 1 : size]),
      size(size), ownsBuffer_(true)
{
    // Like pool, a memory object's buffer holds whatever was there before.
    std::memset(buffer, 0xA5, size == 0 ? 1 : size);
    FrameworkOf().CountLive("memory:" + PoolTagText(tag), 1);
}

Memory::Memory(int serial, Request* request, UCHAR* buffer, SIZE_T size)
    : Object(ObjectKind::Memory, "buffer of " + request->Name() + " #" + std::to_string(serial)), tag(0),
      buffer(buffer), size(size), ownsBuffer_(false)
{
}

void Memory::OnDelete()
{
    if (!ownsBuffer_)
        return;
    FrameworkOf().CountLive("memory:" + PoolTagText(tag), -1);
    delete[] buffer;
    buffer = nullptr;
}

Request::Request(int serial, RequestOrigin origin, WDF_REQUEST_TYPE type, std::string what)
    : Object(ObjectKind::Request, "request #" + std::to_string(serial) + " (" + what + ")"), origin(origin), type(type)
{
    FrameworkOf().CountLive("request", 1);
}

void Request::OnDelete() { FrameworkOf().CountLive("request", -1); }

bool Request::Usable(const char* call)
{
    Framework& fw = FrameworkOf();
    if (origin == RequestOrigin::FromAbove && completed) {
        fw.ReportMisdeed(Name() + " touched after completion (" + call + ")");
        return false;
    }
    if (Deleted()) {
        fw.ReportMisdeed(Name() + " touched after deletion (" + call + ")");
        return false;
    }
    return true;
}

} // namespace driverfw

void WdfObjectDelete(WDFOBJECT handle)
{
    using namespace driverfw;
    Framework& fw = FrameworkOf();
    Object* object = handle.get();
    if (object == nullptr) {
        fw.ReportMisdeed("a null handle deleted");
        return;
    }
    if (object->Deleted()) {
        fw.ReportMisdeed(object->Name() + " deleted twice");
        return;
    }
    if (object->Kind() == ObjectKind::Request) {
        auto* request = static_cast<Request*>(object);
        if (request->origin == RequestOrigin::FromAbove) {
            fw.ReportMisdeed(object->Name() + " came from above: it is completed, never deleted");
            return;
        }
        if (request->Sent()) {
            fw.ReportMisdeed(object->Name() + " deleted while sent to a target");
            return;
        }
    }
    if (object->Kind() == ObjectKind::Memory && static_cast<Memory*>(object)->tag == 0) {
        fw.ReportMisdeed(object->Name() + " belongs to its request and cannot be deleted");
        return;
    }
    object->DeleteTree();
}
