// The helpers through which the standard library throws, for the programs on
// the framework. The library's own build each error's message into a
// std::string, and with them links two string implementations, the
// reference-counted one included: a third of the program's size for errors
// the program never meets. The exceptions without a message stay as they
// are; the others keep the library's message but come as one type of ours,
// derived from std::exception, not as std::length_error and its kin. Nothing
// in the framework or the utility catches those types by name.
// Linked into each program as an object of its own (see zal_entry), so that
// the library's helpers are never pulled in beside these.
#include <exception>
#include <new>
#include <string>
#include <typeinfo>

namespace {

// A library error with the library's message, which is always a literal.
class LibraryError : public std::exception {
public:
    explicit LibraryError(const char* message) noexcept : message(message) {}
    const char* what() const noexcept override { return message; }

private:
    const char* message;
};

} // namespace

namespace std {

void __throw_bad_exception()
{
    throw bad_exception();
}

void __throw_bad_alloc()
{
    throw bad_alloc();
}

void __throw_bad_array_new_length()
{
    throw bad_array_new_length();
}

void __throw_bad_cast()
{
    throw bad_cast();
}

void __throw_bad_typeid()
{
    throw bad_typeid();
}

void __throw_logic_error(const char* message)
{
    throw LibraryError(message);
}

void __throw_domain_error(const char* message)
{
    throw LibraryError(message);
}

void __throw_invalid_argument(const char* message)
{
    throw LibraryError(message);
}

void __throw_length_error(const char* message)
{
    throw LibraryError(message);
}

void __throw_out_of_range(const char* message)
{
    throw LibraryError(message);
}

// The message is the format, its arguments left out.
void __throw_out_of_range_fmt(const char* format, ...)
{
    throw LibraryError(format);
}

void __throw_runtime_error(const char* message)
{
    throw LibraryError(message);
}

void __throw_range_error(const char* message)
{
    throw LibraryError(message);
}

void __throw_overflow_error(const char* message)
{
    throw LibraryError(message);
}

void __throw_underflow_error(const char* message)
{
    throw LibraryError(message);
}

} // namespace std

// The wide string's members come from here rather than from the library's
// own instantiation, whose unwind entries GNU ld keeps for every member, used
// or not; link-time optimisation keeps only the members the program calls.
template class std::basic_string<wchar_t>;
