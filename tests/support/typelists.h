// The element-type lists of the typed tests, derived from the families of
// foundation/elementtypes.h so that a type added there is tested too.
#pragma once

#include <gtest/gtest.h>

#include <type_traits>

#include "foundation/elementtypes.h"

namespace typelists_detail {

template <class... T>
struct Pack {};

template <class P, class T, bool keep>
struct Append {
  using type = P;
};
template <class... Kept, class T>
struct Append<Pack<Kept...>, T, true> {
  using type = Pack<Kept..., T>;
};

// The types of the pack that satisfy Keep, in order, as ::testing::Types.
template <template <class> class Keep, class Done, class... Rest>
struct Filter;
template <template <class> class Keep, class... Kept>
struct Filter<Keep, Pack<Kept...>> {
  using type = ::testing::Types<Kept...>;
};
template <template <class> class Keep, class Done, class T, class... Rest>
struct Filter<Keep, Done, T, Rest...> {
  using type = typename Filter<Keep, typename Append<Done, T, Keep<T>::value>::type, Rest...>::type;
};

template <class T>
struct Any : std::true_type {};
template <class T>
struct Integer : std::bool_constant<std::is_integral_v<T> && !std::is_same_v<T, bool>> {};

// The family X-macros list types without separators; a leading void takes
// the first comma.
template <template <class> class Keep, class Void, class... T>
struct FromFamily {
  using type = typename Filter<Keep, Pack<>, T...>::type;
};

}  // namespace typelists_detail

#define VELDRA_TYPELIST_ITEM(T) , T
#define VELDRA_TYPELIST(KEEP, FAMILY) \
  typename typelists_detail::FromFamily<KEEP, void FAMILY(VELDRA_TYPELIST_ITEM)>::type

using VectorElementTypes = VELDRA_TYPELIST(typelists_detail::Any, VELDRA_VECTOR_TYPES);
using IntegerElementTypes = VELDRA_TYPELIST(typelists_detail::Integer, VELDRA_VECTOR_TYPES);
using VoxelElementTypes = VELDRA_TYPELIST(typelists_detail::Any, VELDRA_VOXEL_TYPES);
using FloatingElementTypes = VELDRA_TYPELIST(typelists_detail::Any, VELDRA_FLOATING_TYPES);
using ShapeElementTypes = VELDRA_TYPELIST(typelists_detail::Any, VELDRA_SHAPE_TYPES);

#undef VELDRA_TYPELIST
#undef VELDRA_TYPELIST_ITEM

// For behaviour that does not depend on the element type (storage, joining,
// copying, index lists): bool (its own storage), a narrow and a wide
// integer, a floating type; for shapes the integer and a floating type.
using RepresentativeVectorTypes = ::testing::Types<bool, unsigned char, int, double>;
using RepresentativeShapeTypes = ::testing::Types<int, double>;
