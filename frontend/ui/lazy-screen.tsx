// A screen whose code (and the libraries only it uses: charts, picture cropping, the
// calendar, the item editor's forms) is fetched only when it is first shown, so the point of
// sale paints without it.
import { lazy, Suspense, type ComponentType, type ReactNode } from "react";
import { Skeleton } from "@/ui/skeleton";

// `load` imports the screen's own module (never a subsystem's public entry, which the rest of
// the front end loads anyway); `name` is the export that holds the screen; `fallback` shows
// while it arrives.
export function lazyScreen<TName extends string>(
  load: () => Promise<Record<TName, ComponentType>>,
  name: TName,
  fallback: ReactNode = <Skeleton className="h-64 w-full" />,
) {
  const Screen = lazy(async (): Promise<{ default: ComponentType }> => ({
    default: (await load())[name],
  }));
  return function LazyScreen() {
    return (
      <Suspense fallback={fallback}>
        <Screen />
      </Suspense>
    );
  };
}
