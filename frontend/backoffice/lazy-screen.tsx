// A back-office screen whose code (and its heavy libraries: charts, picture cropping, the
// calendar) is fetched only when its route first opens, so the point of sale paints without it.
import { lazy, Suspense, type ComponentType } from "react";
import { Skeleton } from "@/ui/skeleton";

export function lazyScreen(load: () => Promise<{ default: ComponentType }>) {
  const Screen = lazy(load);
  return function LazyScreen() {
    return (
      <Suspense fallback={<Skeleton className="h-64 w-full" />}>
        <Screen />
      </Suspense>
    );
  };
}
